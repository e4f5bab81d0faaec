// Drives the main window as an operator would, on Qt's offscreen platform: makes the window
// over a PracticeFixture, answers every modal box through the modal seam (recording what was
// shown), and turns the state of a grid's data set into text for one comparison.
#pragma once

#include "PracticeFixture.h"
#include "Unit1.h"

#include "ui/ModalSeam.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

class TDataSet;

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes and shows the window; FormShow reads the registry file of the fixture.
    void makeWindow(const TPracticeDataSettings& settings = {});
    void press(QPushButton* button); // a mouse click on the button
    void typeInto(QLineEdit* edit, const QString& text);
    void openList(const std::string& rootPath); // types the path into Edit1, presses OpenList
    void moveListTo(int shownRow);              // a click on a row shown in the practice-list grid

    // The next login dialog is answered with these (accept = false: Cancel).
    void answerLogin(bool accept, const QString& user = {}, const QString& password = {});

    // The boxes shown so far, as "kind|caption|text".
    std::vector<std::string> boxes() const;
    std::string lastBoxText() const;
    void clearBoxes() { m_requests.clear(); }

    // "Chart Number" (and others) of every row of the transactions, as the data set walks them.
    static std::string columnText(TDataSet* dataSet, const QString& field);

    PracticeFixture fx;
    std::unique_ptr<TForm1> form;
    std::vector<TModalRequest> m_requests;
    std::deque<TModalAnswer> m_loginAnswers;
};
