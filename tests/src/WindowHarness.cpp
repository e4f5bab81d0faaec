/*
 * Drives a TForm1 with synthetic clicks and keystrokes and plays the part of the operator at its
 * modal boxes. SetUp installs one answerer that records a request and replies to it from code, so
 * login answers must be queued before the action that asks for them. Tests then compare the
 * recorded boxes, or a data set's column, as text.
 */
#include "WindowHarness.h"

#include "db/DataSet.h"
#include "db/Field.h"
#include "dbctrls/DBGrid.h"
#include "ui/Dialogs.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace {

const char* kindName(TModalKind kind) {
    switch (kind) {
    case TModalKind::ErrorBox:
        return "error";
    case TModalKind::MessageDialog:
        return "message";
    case TModalKind::Confirmation:
        return "confirm";
    case TModalKind::Login:
        return "login";
    case TModalKind::ApplicationError:
        return "application-error";
    }
    return "?";
}

} // namespace

void WindowTest::SetUp() {
    // The answerer captures this, so it must not stay installed after the fixture is gone;
    // TearDown replaces it. Login takes the oldest queued answer and is cancelled when none is
    // left; other kinds get mrOk.
    setModalAnswerer([this](const TModalRequest& request) {
        m_requests.push_back(request);
        TModalAnswer answer;
        answer.modalResult = mrOk;
        if (request.kind == TModalKind::Login) {
            if (m_loginAnswers.empty()) {
                answer.modalResult = mrCancel;
            } else {
                answer = m_loginAnswers.front();
                m_loginAnswers.pop_front();
            }
        }
        return answer;
    });
    fx.writeRegistry("");
}

void WindowTest::TearDown() {
    // The window goes first, while the answerer is still installed, so a box raised during its
    // destruction is still answered and recorded.
    form.reset();
    setModalAnswerer({});
}

void WindowTest::makeWindow(const TPracticeDataSettings& settings) {
    form = std::make_unique<TForm1>(settings);
    // form keeps ownership and Form1 is a bare pointer to the same window, set before show() so
    // that handlers run by show() find it.
    Form1 = form.get();
    form->show();
    QApplication::processEvents();
}

void WindowTest::press(QPushButton* button) {
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
}

void WindowTest::typeInto(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    // Selecting the old text makes the first key replace it. An empty text would send no key at
    // all, hence the Delete that removes the selection.
    edit->selectAll();
    if (text.isEmpty())
        QTest::keyClick(edit, Qt::Key_Delete);
    else
        QTest::keyClicks(edit, text);
}

void WindowTest::openList(const std::string& rootPath) {
    typeInto(form->Edit1, QString::fromStdString(rootPath));
    press(form->Button2);
}

void WindowTest::moveListTo(int shownRow) {
    TDBGrid* grid = form->DBGrid1;
    QTest::mouseClick(grid->cellArea(), Qt::LeftButton, Qt::NoModifier,
                      grid->cellRect(shownRow, 0).center());
    QApplication::processEvents();
}

void WindowTest::answerLogin(bool accept, const QString& user, const QString& password) {
    TModalAnswer answer;
    answer.modalResult = accept ? mrOk : mrCancel;
    answer.userName = user;
    answer.password = password;
    m_loginAnswers.push_back(answer);
}

std::vector<std::string> WindowTest::boxes() const {
    std::vector<std::string> result;
    for (const TModalRequest& r : m_requests)
        result.push_back(std::string(kindName(r.kind)) + "|" + r.caption.toStdString() + "|" +
                         r.text.toStdString());
    return result;
}

std::string WindowTest::lastBoxText() const {
    return m_requests.empty() ? std::string() : m_requests.back().text.toStdString();
}

std::string WindowTest::columnText(TDataSet* dataSet, const QString& field) {
    std::string result;
    if (!dataSet->active())
        return "<closed>";
    // The walk moves the cursor, so the position is saved here and restored afterwards; 0 is taken
    // as no row to return to. An open data set without rows gives "", which differs from
    // "<closed>".
    const std::int64_t here = dataSet->bookmark();
    for (dataSet->first(); !dataSet->eof(); dataSet->next()) {
        if (!result.empty())
            result += ",";
        result += dataSet->fieldByName(field)->asString();
    }
    if (here != 0)
        dataSet->gotoBookmark(here);
    return result;
}
