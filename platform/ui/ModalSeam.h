// The one seam through which every modal box and dialog of the program passes: error boxes,
// message dialogs, confirmations, the login dialog and the last-resort error box. In the
// program each request opens its real modal window; a test installs an answerer that records
// the request and answers at once, so no test ever blocks on a box.
#pragma once

#include <QString>

#include <functional>

enum class TModalKind { ErrorBox, MessageDialog, Confirmation, Login, ApplicationError };
enum class TModalIcon { None, Stop, Warning, Information, Question };

struct TModalRequest {
    TModalKind kind = TModalKind::MessageDialog;
    QString caption;
    QString text;
    TModalIcon icon = TModalIcon::None;
    unsigned buttons = 0; // TMsgDlgBtn flags
    // For the login dialog: the connection's name and the user name shown.
    QString databaseName;
    QString userName;
};

struct TModalAnswer {
    int modalResult = 0; // mrOk, mrCancel, ... (Dialogs.h)
    QString userName;    // login only
    QString password;    // login only
};

using TModalAnswerer = std::function<TModalAnswer(const TModalRequest&)>;

// Installs an answerer (tests); an empty one restores the real windows.
void setModalAnswerer(TModalAnswerer answerer);
bool hasModalAnswerer();
// Runs one request: through the answerer when one is installed, else in a real modal window.
TModalAnswer runModal(const TModalRequest& request);
