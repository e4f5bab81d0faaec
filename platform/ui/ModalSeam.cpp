/*
 * Routes each modal request either to the installed answerer or to a real window. For real
 * windows, a Login request goes to the login dialog and every other kind becomes a QMessageBox.
 * The answerer is state shared by the whole program and stays in force until it is replaced or
 * cleared.
 */
#include "ui/ModalSeam.h"

#include "ui/Dialogs.h"
#include "ui/LoginDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

#include <utility>

namespace {

// Built on first use, so an answerer can be installed even during static initialisation of another
// source file.
TModalAnswerer& installedAnswerer() {
    static TModalAnswerer answerer;
    return answerer;
}

QMessageBox::Icon messageBoxIcon(TModalIcon icon) {
    switch (icon) {
    case TModalIcon::Stop:
        return QMessageBox::Critical;
    case TModalIcon::Warning:
        return QMessageBox::Warning;
    case TModalIcon::Information:
        return QMessageBox::Information;
    case TModalIcon::Question:
        return QMessageBox::Question;
    case TModalIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// A real message box for the request; returns the modal result of the button chosen. Closing
// the box counts as Cancel, else No, else OK when that is the only button.
int runMessageBox(const TModalRequest& request) {
    QMessageBox box(messageBoxIcon(request.icon), request.caption, request.text,
                    QMessageBox::NoButton, QApplication::activeWindow());
    // Messages are shown as they are: a '<' in a message is no markup.
    box.setTextFormat(Qt::PlainText);
    // A request without buttons is treated as mbOK, so the escape rule below covers it as well.
    const unsigned buttons = request.buttons ? request.buttons : unsigned{mbOK};
    struct Choice {
        TMsgDlgBtn flag;
        QMessageBox::StandardButton button;
        int result;
    };
    const Choice choices[] = {{mbYes, QMessageBox::Yes, mrYes},
                              {mbNo, QMessageBox::No, mrNo},
                              {mbOK, QMessageBox::Ok, mrOk},
                              {mbCancel, QMessageBox::Cancel, mrCancel}};
    for (const auto& c : choices)
        if (buttons & c.flag)
            box.addButton(c.button);
    // Example: mbYes | mbNo is 3, which lacks Cancel, so closing the box clicks No and returns
    // mrNo (7). For mbYes alone no branch applies and the choice is left to Qt.
    if (buttons & mbCancel)
        box.setEscapeButton(QMessageBox::Cancel);
    else if (buttons & mbNo)
        box.setEscapeButton(QMessageBox::No);
    else if (buttons == mbOK)
        box.setEscapeButton(QMessageBox::Ok);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const auto& c : choices)
        if (clicked == c.button)
            return c.result;
    // No button from the table was clicked; this counts as Cancel even if the box had no such
    // button.
    return mrCancel;
}

TModalAnswer runRealWindow(const TModalRequest& request) {
    if (request.kind == TModalKind::Login)
        return runLoginDialogWindow(request);
    TModalAnswer answer;
    answer.modalResult = runMessageBox(request);
    return answer;
}

} // namespace

void setModalAnswerer(TModalAnswerer answerer) {
    installedAnswerer() = std::move(answerer);
}

bool hasModalAnswerer() {
    return static_cast<bool>(installedAnswerer());
}

TModalAnswer runModal(const TModalRequest& request) {
    // The answerer is called through a reference, not a copy, so it must not install or clear an
    // answerer while it runs.
    if (const TModalAnswerer& answerer = installedAnswerer())
        return answerer(request);
    return runRealWindow(request);
}
