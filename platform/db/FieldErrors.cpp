/*
 * Raises field errors under the name of the field's data set and trims typed text for parsing.
 */
#include "db/FieldErrors.h"

#include "db/DataSet.h"
#include "db/Field.h"

#include "ansi/CodePage.h"

std::string dataSetNameOf(const TField& field) {
    return field.dataSet() ? ansi::toAnsi(field.dataSet()->name()) : std::string();
}

void raiseFieldError(const TField& field, const std::string& text) {
    throw EDatabaseError(dataSetNameOf(field), text);
}

// Blanks are spaces and tabs alone, and inner ones stay: " 1 2 " gives "1 2".
std::string trimmedText(const std::string& text) {
    const auto begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos)
        return {};
    const auto end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}
