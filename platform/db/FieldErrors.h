// Helpers shared by the field classes: the database errors a field raises "for" its data set
// ("AdsTable2: Field 'Chart Number' ...").
#pragma once

#include "db/DBError.h"

#include <string>

class TField;

// The name of the field's data set, "" when it has none.
std::string dataSetNameOf(const TField& field);
// EDatabaseError for the field's data set with the given text.
[[noreturn]] void raiseFieldError(const TField& field, const std::string& text);
// Leading and trailing blanks removed, for parsing typed numbers and dates.
std::string trimmedText(const std::string& text);
