/*
 * Describes the sample's four tables as plain data, built anew at each call: columns with kind and
 * width, then indexes by column name. The writers in SampleStore fill rows by position, so a
 * column moved or added here needs the same change there.
 */
#include "SampleTables.h"

namespace sample {

using store::Column;
using store::ColumnKind;

// The code's 4 characters and the path's 80 are limits that the sample's planning relies on; the
// path is also looked up there as column 2.
store::TableDefinition practiceListTable() {
    return {"MWDBLIST",
            {
                Column{"Practice Code", ColumnKind::Text, 4},
                Column{"Practice Name", ColumnKind::Text, 40},
                Column{"Data Path", ColumnKind::Text, 80},
                Column{"Active", ColumnKind::Logical, 0},
            },
            {},
            1252};
}

// Primary starts with the chart and case number, the two columns that lead to a row of caseTable.
store::TableDefinition transactionTable() {
    return {"MWTRN",
            {
                Column{"Chart Number", ColumnKind::Text, 8},
                Column{"Case Number", ColumnKind::Integer, 0},
                Column{"Date From", ColumnKind::Date, 0},
                Column{"Entry Number", ColumnKind::AutoInc, 0},
                Column{"Attending Provider", ColumnKind::Text, 5},
                Column{"Procedure Code", ColumnKind::Text, 10},
                Column{"Transaction Type", ColumnKind::Text, 1},
                Column{"Amount", ColumnKind::Money, 0},
                Column{"Units", ColumnKind::Integer, 0},
                Column{"Description", ColumnKind::Text, 30},
            },
            {
                {"idxProcedure", {"Procedure Code"}},
                {"idxProvider", {"Attending Provider"}},
                {"idxType", {"Transaction Type"}},
                {"Primary", {"Chart Number", "Case Number", "Date From"}},
            },
            1252};
}

// Chart and case number have the same kinds and widths as in transactionTable, so their values
// compare directly.
store::TableDefinition caseTable() {
    return {"MWCAS",
            {
                Column{"Chart Number", ColumnKind::Text, 8},
                Column{"Case Number", ColumnKind::Integer, 0},
                Column{"Assigned Provider", ColumnKind::Text, 5},
                Column{"Description", ColumnKind::Text, 30},
                Column{"Date Created", ColumnKind::Date, 0},
            },
            {{"Primary", {"Chart Number", "Case Number"}}},
            1252};
}

// One row per procedure and insurance; the procedure code is as wide as in transactionTable.
store::TableDefinition allowedAmountTable() {
    return {"MWALL",
            {
                Column{"Procedure Code", ColumnKind::Text, 10},
                Column{"Insurance Code", ColumnKind::Text, 5},
                Column{"Amount", ColumnKind::Money, 0},
            },
            {{"Primary", {"Procedure Code", "Insurance Code"}}},
            1252};
}

} // namespace sample
