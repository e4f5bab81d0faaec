/*
 * Asks for a user name and password. LoginDialog() packs the connection's name and the known user
 * name into a Login request; without an answerer, the seam calls back into runLoginDialogWindow(),
 * which shows a TLoginDialog and turns its result into a TModalAnswer. LoginDialog() then copies
 * the answer out to its caller.
 */
#include "ui/LoginDialog.h"

#include "ui/Dialogs.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TLoginDialog::TLoginDialog(const QString& databaseName, const QString& userName, QWidget* parent)
    : QDialog(parent), m_database(new QLabel(databaseName, this)),
      m_userName(new QLineEdit(userName, this)), m_password(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Database Login"));
    setModal(true);
    m_database->setObjectName(QStringLiteral("DatabaseName"));
    // Keeps a '<' in a connection's name from being read as markup.
    m_database->setTextFormat(Qt::PlainText);
    m_userName->setObjectName(QStringLiteral("UserName"));
    m_password->setObjectName(QStringLiteral("Password"));
    m_password->setEchoMode(QLineEdit::Password);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Database:"), m_database);
    form->addRow(QStringLiteral("&User Name:"), m_userName);
    form->addRow(QStringLiteral("&Password:"), m_password);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_cancel = buttons->button(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // The password is what is usually missing; with no user name yet, start there.
    if (userName.isEmpty())
        m_userName->setFocus();
    else
        m_password->setFocus();
}

// Text is copied out only on OK; after a refusal both strings stay empty, so modalResult has to be
// checked before they are used.
TModalAnswer TLoginDialog::answer(int result) const {
    TModalAnswer answer;
    answer.modalResult = result == QDialog::Accepted ? mrOk : mrCancel;
    if (answer.modalResult == mrOk) {
        answer.userName = m_userName->text();
        answer.password = m_password->text();
    }
    return answer;
}

// The dialog lives on the stack and is read after exec() returns but before it is destroyed.
TModalAnswer runLoginDialogWindow(const TModalRequest& request) {
    TLoginDialog dialog(request.databaseName, request.userName, QApplication::activeWindow());
    return dialog.answer(dialog.exec());
}

bool LoginDialog(const QString& databaseName, QString& userName, QString& password) {
    TModalRequest request;
    request.kind = TModalKind::Login;
    // Caption and buttons serve an answerer; the real window reads only the two names and sets its
    // own title and buttons.
    request.caption = QStringLiteral("Database Login");
    request.databaseName = databaseName;
    request.userName = userName;
    request.buttons = mbOK | mbCancel;
    const TModalAnswer answer = runModal(request);
    // On refusal the caller's userName and password keep the values they had.
    if (answer.modalResult != mrOk)
        return false;
    userName = answer.userName;
    password = answer.password;
    return true;
}
