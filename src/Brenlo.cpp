// The program: starts the application object, applies the installation's settings (code page,
// drive map, the practice-data connection's login), creates the main window and runs the
// message loop until it closes, also on SIGTERM, SIGINT or SIGHUP (see CloseOnSignal). A
// failure before the loop runs ends in the last-resort "Application Error" box and exit code 1.
#include "InstallLoginDialog.h"
#include "Unit1.h"

#include "ansi/CodePage.h"
#include "config/BrenloSettings.h"
#include "ui/Application.h"
#include "ui/CloseOnSignal.h"
#include "winpath/WinPath.h"

#include <memory>

int main(int argc, char** argv) {
    TApplication application(argc, argv);
    std::unique_ptr<TForm1> form;
    try {
        const BrenloSettings& settings = BrenloSettings::instance();
        ansi::CodePage::setCurrent(settings.codePage());
        winpath::setDriveMap(settings.drives());
        installLoginDialog();

        TPracticeDataSettings practiceData;
        practiceData.defaultConnectPath = settings.defaultConnectPath();
        practiceData.userName = settings.userName();
        practiceData.password = settings.password();
        form = std::make_unique<TForm1>(practiceData);
        Form1 = form.get();
        form->show();
    } catch (const std::exception& e) {
        Form1 = nullptr;
        return ShowApplicationError(e);
    }
    // A logout's SIGTERM (or SIGINT, SIGHUP) closes the window as the operator would.
    const CloseOnSignal closeOnSignal(form.get());
    const int exitCode = application.run();
    form.reset();
    return exitCode;
}
