// The edit buffer of a data set's current row in Edit or Insert state: the row as it was read
// when the edit began (none for a new row), the values as edited, which of them were written,
// and the operation. Cancel restores from `original`; post writes exactly the changed values.
#pragma once

#include "db/RecordData.h"

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

struct EditBuffer {
    enum class Operation { Update, Insert };
    Operation operation = Operation::Update;
    std::optional<TRecordData> original;
    std::vector<TValue> values; // one per field definition
    std::vector<bool> changed;
    // Insert only: the row that was current before (it is current again after a cancel), and
    // whether the new row was appended at the end; the flags to restore on cancel.
    std::optional<TRecordData> returnTo;
    bool appended = false;
    bool bofBefore = true;
    bool eofBefore = true;

    // An edit of `row` as stored, with `columns` field definitions.
    static EditBuffer forUpdate(const TRecordData& row, std::size_t columns) {
        EditBuffer buffer;
        buffer.operation = Operation::Update;
        buffer.original = row;
        buffer.values = row.values;
        buffer.values.resize(columns);
        buffer.changed.assign(columns, false);
        return buffer;
    }

    // A new row of null values.
    static EditBuffer forInsert(std::size_t columns) {
        EditBuffer buffer;
        buffer.operation = Operation::Insert;
        buffer.values.assign(columns, TValue{});
        buffer.changed.assign(columns, false);
        return buffer;
    }

    bool isInsert() const { return operation == Operation::Insert; }

    void set(std::size_t column, const TValue& value) {
        values[column] = value;
        changed[column] = true;
    }

    // The written values by field-definition index, for the subclass's post.
    std::vector<std::pair<int, TValue>> changes() const {
        std::vector<std::pair<int, TValue>> result;
        for (std::size_t i = 0; i < changed.size(); ++i) {
            if (changed[i])
                result.emplace_back(static_cast<int>(i), values[i]);
        }
        return result;
    }
};
