/*
 * Treats mrOk alone as consent, so any other result means no.
 */
#include "dbctrls/DeleteQuestion.h"

#include "ui/Dialogs.h"

bool askDeleteRecord() {
    return MessageDlg("Delete record?", TMsgDlgType::mtConfirmation, mbOK | mbCancel) == mrOk;
}
