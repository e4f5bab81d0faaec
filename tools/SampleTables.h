// The tables of the product that a sample store holds, as the store tool makes them: the
// practice list MWDBLIST, and per practice the transactions MWTRN (with the four indexes the
// system orders by), the cases MWCAS and the allowed amounts MWALL.
#pragma once

#include "store/TableDefinition.h"

namespace sample {

store::TableDefinition practiceListTable();
store::TableDefinition transactionTable();
store::TableDefinition caseTable();
store::TableDefinition allowedAmountTable();

} // namespace sample
