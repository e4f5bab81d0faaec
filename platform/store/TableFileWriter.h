// Makes a new free table file and fills it fast: the rows go in inside one transaction with
// the file's journal off, and the indexes are built after the rows, in finish(). Until
// finish() returns the file is incomplete; a writer destroyed before that removes it.
// Every value is checked as a table's insert checks it; an AutoInc value left null is filled.
#pragma once

#include "store/Store.h"
#include "store/TableDefinition.h"

#include <memory>
#include <string>
#include <vector>

namespace store {

class TableFileWriter {
public:
    // Throws StoreError (ErrIo when the file exists already or cannot be made, ErrBadColumns
    // for a text width out of range).
    TableFileWriter(const std::string& nativePath, TableDefinition definition);
    ~TableFileWriter();
    TableFileWriter(const TableFileWriter&) = delete;
    TableFileWriter& operator=(const TableFileWriter&) = delete;

    // Appends one row (values in column order) and returns its row id.
    RowId append(const std::vector<Value>& values);
    // Builds the indexes, commits and puts the file in its durable journal mode (rollback
    // journal, synchronous FULL).
    void finish();

    // A table with the given rows, made in one call.
    static void create(const std::string& nativePath, TableDefinition definition,
                       const std::vector<std::vector<Value>>& rows = {});

private:
    struct State;
    std::unique_ptr<State> m_state;
};

} // namespace store
