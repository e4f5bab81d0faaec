/*
 * Runs the Qt application and turns exceptions into message boxes. guarded() catches what a
 * callback throws and passes it to handleException(), which shows the message and returns.
 * ShowApplicationError() instead gives a fuller report with class and module, and works without a
 * TApplication. Both take the text from messageOf() and convert it from the current ANSI code
 * page.
 */
#include "ui/Application.h"

#include "ansi/CodePage.h"
#include "rtl/SysUtils.h"
#include "ui/Dialogs.h"
#include "ui/GuardedQApplication.h"
#include "ui/ModalSeam.h"

#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <memory>
#include <typeinfo>

TApplication* Application = nullptr;

namespace {

// The message of any exception, as ANSI text: an Exception's own, else what() says.
std::string messageOf(const std::exception& e) {
    if (const auto* exception = dynamic_cast<const Exception*>(&e))
        return exception->message();
    return e.what();
}

// The class name of an Exception as it names itself, else the C++ type's readable name.
std::string classNameOf(const std::exception& e) {
    if (const auto* exception = dynamic_cast<const Exception*>(&e))
        return exception->className();
    int status = 0;
    // __cxa_demangle returns memory from malloc, so it must be released with std::free, not
    // delete.
    const std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? demangled.get() : typeid(e).name();
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : m_title(titleFromProgram(argc > 0 ? argv[0] : nullptr)),
      m_qt(std::make_unique<GuardedQApplication>(argc, argv)) {
    QCoreApplication::setApplicationName(m_title);
    // Until this is set, ShowApplicationError() uses its fixed module name.
    Application = this;
}

TApplication::~TApplication() {
    if (Application == this)
        Application = nullptr;
}

int TApplication::run() {
    return QApplication::exec();
}

QString TApplication::titleFromProgram(const char* argv0) {
    // Only the last suffix is dropped: "/opt/stock.v2.exe" gives "stock.v2". A null or empty argv0
    // leads to the fallback title.
    const QString title =
        argv0 ? QFileInfo(QString::fromLocal8Bit(argv0)).completeBaseName() : QString();
    return title.isEmpty() ? QStringLiteral("Brenlo") : title;
}

QString TApplication::errorBoxText(const QString& message) {
    // Compares character codes: "Disk full" gains a full stop, while "Done." and "Stop!" stay as
    // they are, since "!" sorts below ".".
    if (!message.isEmpty() && message.back() > QChar(u'.'))
        return message + u'.';
    return message;
}

void TApplication::handleException(const std::exception& e) {
    // EAbort ends an operation silently, so no box is shown.
    if (dynamic_cast<const EAbort*>(&e))
        return;
    TModalRequest request;
    request.kind = TModalKind::ErrorBox;
    request.caption = m_title;
    request.text = errorBoxText(ansi::CodePage::current().toUnicode(messageOf(e)));
    request.icon = TModalIcon::Stop;
    request.buttons = mbOK;
    runModal(request);
}

void TApplication::guarded(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        handleException(e);
    } catch (...) {
        // Something thrown that is no std::exception carries no readable message, so a general one
        // is used.
        handleException(Exception("Unknown exception"));
    }
}

int ShowApplicationError(const std::exception& e) {
    const QString module = Application ? Application->title() : QStringLiteral("Brenlo");
    // The three values go into one arg() call, so a "%1" inside the message is not replaced in
    // turn.
    const QString text =
        QStringLiteral("Exception %1 in module %2.\n%3")
            .arg(QString::fromStdString(classNameOf(e)), module,
                 TApplication::errorBoxText(ansi::CodePage::current().toUnicode(messageOf(e))));
    // Written before the box, so the report exists even when no window can open.
    std::fprintf(stderr, "Application Error: %s\n", text.toLocal8Bit().constData());

    TModalRequest request;
    request.kind = TModalKind::ApplicationError;
    request.caption = QStringLiteral("Application Error");
    request.text = text;
    request.icon = TModalIcon::Stop;
    request.buttons = mbOK;
    // Without the Qt application object no window can open; standard error then has it.
    if (hasModalAnswerer() || QApplication::instance())
        runModal(request);
    return 1;
}
