// A small window like the one the system builds: an edit box, a grid and a navigator over one
// data source on an in-memory data set; the modal seam answers every box at once and records
// it. The grid's model is watched by QAbstractItemModelTester throughout. The delete question
// and its answers are shared by the grid's and the navigator's tests.
#pragma once

#include "testkit/MemoryDataSet.h"

#include "db/DataSource.h"
#include "dbctrls/DBGrid.h"
#include "dbctrls/DBNavigator.h"
#include "ui/Dialogs.h"
#include "ui/ModalSeam.h"

#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

class QAbstractItemModelTester;

class ControlsFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the data set (default: Id integer, Name string of 10) and opens it with `rows` rows.
    void openIdName(int rows, int nameSize = 10);
    void makeDataSet(std::vector<TFieldDef> defs);

    // The operator's keys go where the focus would be: the cell editor when it is open, else
    // the grid's cells.
    QWidget* keyTarget() const;
    void press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier);
    void type(const QString& text); // one key per character
    void clickCell(int shownRow, int column);
    void clickButton(TNavigateBtn which);

    // The current row's Id and Name as the data set has them.
    std::int64_t currentId() const;
    QString currentName() const;
    // The navigator's enabled buttons as ten 0/1 characters in button order.
    std::string enabledButtons() const;
    // Exactly one box was shown: the question "Delete record?" with OK and Cancel.
    void expectOneDeleteQuestion() const;

    std::unique_ptr<MemoryDataSet> data;
    std::unique_ptr<TDataSource> source;
    std::unique_ptr<QWidget> window;
    QLineEdit* edit = nullptr;
    TDBGrid* grid = nullptr;
    TDBNavigator* navigator = nullptr;
    QAbstractItemModelTester* modelTester = nullptr;

    std::vector<TModalRequest> boxes;
    int answer = mrOk;
    int afterScrolls = 0;
};

// The operator's answer to "Delete record?" on three rows, and the rows left after it.
struct DeleteAnswer {
    const char* name;
    int answer;
    std::size_t rowsLeft;
};
void PrintTo(const DeleteAnswer& c, std::ostream* os);
// OK deletes (two rows left), Cancel keeps all three.
const std::vector<DeleteAnswer>& deleteAnswers();
