/*
 * Builds the sets that the data-set tests run on and turns their state into text that can be
 * compared. makeNamedRows hands over a closed set that the caller owns and opens. A BoundLink on
 * that set fixes how many rows are buffered, and windowText then prints those rows without moving.
 */
#include "DbTestHelpers.h"

#include "db/Field.h"

std::unique_ptr<MemoryDataSet> makeNamedRows(const std::vector<std::string>& names,
                                             const char* component) {
    auto dataSet = std::make_unique<MemoryDataSet>(std::vector<TFieldDef>{
        {"Name", TFieldType::ftString, 10, false},
        {"Count", TFieldType::ftInteger, 0, false},
    });
    dataSet->setObjectName(QString::fromLatin1(component));
    std::int64_t count = 1;
    for (const auto& name : names)
        dataSet->addRow({TValue{name}, TValue{count++}});
    return dataSet;
}

TField& nameOf(TDataSet& dataSet) {
    return *dataSet.fieldByName(QStringLiteral("Name"));
}

std::string windowText(TDataSet& dataSet) {
    std::string text;
    TField* field = dataSet.findField(QStringLiteral("Name"));
    for (int row = 0; row < dataSet.windowRowCount(); ++row) {
        if (!text.empty())
            text += " ";
        if (row == dataSet.activeWindowRow())
            text += "*";
        const QString shown = field ? field->displayTextAt(row) : QString();
        // A "+" needs all three: no text, the current row and dsInsert. Once a name is typed, it
        // is shown instead.
        text += shown.isEmpty() && row == dataSet.activeWindowRow() &&
                        dataSet.state() == TDataSetState::dsInsert
                    ? std::string("+")
                    : shown.toStdString();
    }
    return text;
}

void RecordingLink::recordChanged(TField* field) {
    history += "record(" + (field ? field->fieldName().toStdString() : std::string("-")) + ") ";
}

BoundLink::BoundLink(TDataSet& dataSet, int bufferCount) {
    source.setDataSet(&dataSet);
    link.setBufferCount(bufferCount);
    link.setDataSource(&source);
}
