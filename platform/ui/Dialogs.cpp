/*
 * Builds the requests for message boxes and hands them to runModal(), which returns once an answer
 * exists. In MessageDlg() the dialog type decides caption, icon and request kind, while the
 * buttons pass through as given. No window is created here, so an installed answerer receives the
 * same request that the real box would.
 */
#include "ui/Dialogs.h"

#include "ui/Application.h"
#include "ui/ModalSeam.h"

#include <QCoreApplication>

namespace {

// Falls back to Qt's application name while no Application object is set.
QString applicationTitle() {
    return Application ? Application->title() : QCoreApplication::applicationName();
}

struct TypeLook {
    QString caption;
    TModalIcon icon;
};

// The caption and icon that each dialog type carries; a custom dialog has the title.
TypeLook lookOf(TMsgDlgType type) {
    switch (type) {
    case TMsgDlgType::mtWarning:
        return {QStringLiteral("Warning"), TModalIcon::Warning};
    case TMsgDlgType::mtError:
        return {QStringLiteral("Error"), TModalIcon::Stop};
    case TMsgDlgType::mtInformation:
        return {QStringLiteral("Information"), TModalIcon::Information};
    case TMsgDlgType::mtConfirmation:
        return {QStringLiteral("Confirm"), TModalIcon::Question};
    case TMsgDlgType::mtCustom:
        break;
    }
    return {applicationTitle(), TModalIcon::None};
}

} // namespace

void ShowMessage(const QString& text) {
    TModalRequest request;
    request.kind = TModalKind::MessageDialog;
    request.caption = applicationTitle();
    request.text = text;
    request.icon = TModalIcon::None;
    request.buttons = mbOK;
    runModal(request);
}

int MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons) {
    const TypeLook look = lookOf(type);
    TModalRequest request;
    // For example, mtConfirmation with mbYes | mbNo sends kind Confirmation, caption "Confirm",
    // the question icon and buttons 3.
    request.kind =
        type == TMsgDlgType::mtConfirmation ? TModalKind::Confirmation : TModalKind::MessageDialog;
    request.caption = look.caption;
    request.text = text;
    request.icon = look.icon;
    request.buttons = buttons;
    return runModal(request).modalResult;
}
