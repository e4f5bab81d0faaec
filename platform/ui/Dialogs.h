// The platform's standard message dialogs, all through the modal seam.
#pragma once

#include <QString>

enum TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrYes = 6, mrNo = 7 };
enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn : unsigned { mbYes = 1, mbNo = 2, mbOK = 4, mbCancel = 8 };

// A dialog with the text, an OK button and no icon, captioned with the application's title.
void ShowMessage(const QString& text);
// A dialog with the type's icon and the given buttons; returns the modal result chosen
// (closing the dialog counts as Cancel, or No, or OK when it is the only button).
int MessageDlg(const QString& text, TMsgDlgType type, unsigned buttons);
