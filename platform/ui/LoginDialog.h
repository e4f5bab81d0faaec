// The platform's database login dialog "Database Login": the connection's name, a user-name
// box filled with the name given, an empty masked password box, OK and Cancel. OK accepts;
// Cancel or closing the dialog refuses. Every login goes through the modal seam, so tests
// answer it without a window.
#pragma once

#include "ui/ModalSeam.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class TLoginDialog : public QDialog {
    Q_OBJECT
public:
    TLoginDialog(const QString& databaseName, const QString& userName, QWidget* parent = nullptr);

    QLabel* databaseLabel() const { return m_database; }
    QLineEdit* userNameEdit() const { return m_userName; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

    // The answer for the dialog as it now stands, after it has been closed with `result`.
    TModalAnswer answer(int result) const;

private:
    QLabel* m_database;
    QLineEdit* m_userName;
    QLineEdit* m_password;
    QPushButton* m_ok;
    QPushButton* m_cancel;
};

// Runs the real dialog modally for a Login request (the modal seam's window for that kind).
TModalAnswer runLoginDialogWindow(const TModalRequest& request);

// Asks for the login of the connection named databaseName through the modal seam; on OK
// returns true with the values entered in userName and password.
bool LoginDialog(const QString& databaseName, QString& userName, QString& password);
