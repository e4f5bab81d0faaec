/*
 * Checks what ShowMessage and MessageDlg ask of the modal seam, without opening a window. A
 * ModalRecorder is installed before the call, so the dialog function returns at once and the
 * request it built can be compared field by field. The same recorder also supplies the answer,
 * which is how the last test follows a modal result back to the caller.
 */
#include "UiTestEnvironment.h"

#include "ui/Dialogs.h"

#include <gtest/gtest.h>

namespace {

TEST(ShowMessage, OkWithoutIconCaptionedWithTheTitle) {
    ModalRecorder recorder;
    ShowMessage("Done. 3");
    ASSERT_EQ(recorder.requests().size(), 1u);
    const TModalRequest& r = recorder.requests().front();
    EXPECT_EQ(r.kind, TModalKind::MessageDialog);
    EXPECT_EQ(r.caption, "Brenlo");
    EXPECT_EQ(r.text, "Done. 3") << "no full stop is added to a message";
    EXPECT_EQ(r.icon, TModalIcon::None);
    EXPECT_EQ(r.buttons, unsigned{mbOK});
}

struct DialogCase {
    TMsgDlgType type;
    TModalKind kind;
    QString caption;
    TModalIcon icon;
};

TEST(MessageDlg, EachTypeHasItsCaptionAndIcon) {
    const DialogCase cases[] = {
        {TMsgDlgType::mtWarning, TModalKind::MessageDialog, "Warning", TModalIcon::Warning},
        {TMsgDlgType::mtError, TModalKind::MessageDialog, "Error", TModalIcon::Stop},
        {TMsgDlgType::mtInformation, TModalKind::MessageDialog, "Information",
         TModalIcon::Information},
        {TMsgDlgType::mtConfirmation, TModalKind::Confirmation, "Confirm", TModalIcon::Question},
        {TMsgDlgType::mtCustom, TModalKind::MessageDialog, "Brenlo", TModalIcon::None},
    };
    for (const auto& c : cases) {
        // A fresh recorder for each row starts with an empty list, so front() is this row's
        // request. It is destroyed at the end of the pass, before the next row installs its own.
        ModalRecorder recorder;
        MessageDlg("Delete record?", c.type, mbOK | mbCancel);
        ASSERT_EQ(recorder.requests().size(), 1u);
        const TModalRequest& r = recorder.requests().front();
        EXPECT_EQ(r.kind, c.kind) << c.caption.toStdString();
        EXPECT_EQ(r.caption, c.caption);
        EXPECT_EQ(r.icon, c.icon) << c.caption.toStdString();
        EXPECT_EQ(r.text, "Delete record?");
        EXPECT_EQ(r.buttons, unsigned{mbOK | mbCancel});
    }
}

TEST(MessageDlg, ReturnsTheAnswersResult) {
    for (int result : {int{mrOk}, int{mrCancel}, int{mrYes}, int{mrNo}}) {
        ModalRecorder recorder([result](const TModalRequest&) {
            TModalAnswer answer;
            answer.modalResult = result;
            return answer;
        });
        // mrOk is expected back although no OK button is offered: the answer's result is passed
        // through without being checked against the buttons.
        EXPECT_EQ(MessageDlg("?", TMsgDlgType::mtConfirmation, mbYes | mbNo | mbCancel), result);
    }
}

} // namespace
