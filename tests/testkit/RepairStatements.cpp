/*
 * Holds two SQL statements as lists of lines and joins such lists into one text.
 */
#include "RepairStatements.h"

namespace testkit {

// The static list is built on the first call, so the reference stays valid afterwards.
const std::vector<std::string>& deleteZeroAllowedLines() {
    static const std::vector<std::string> lines{"Delete From MWALL", "Where Amount = 0"};
    return lines;
}

const std::vector<std::string>& fillProviderLines() {
    static const std::vector<std::string> lines{
        "Update MWTRN",
        "Set MWTRN.\"Attending Provider\" = MWCAS.\"Assigned Provider\"",
        "From MWCAS",
        "Where",
        "MWCAS.\"Chart Number\" = MWTRN.\"Chart Number\"",
        "and MWCAS.\"Case Number\" = MWTRN.\"Case Number\"",
        "and (MWTRN.\"Attending Provider\" is Null or MWTRN.\"Attending Provider\" = '')",
    };
    return lines;
}

// The last line gets its break too: {"a", "b"} gives "a\r\nb\r\n".
std::string withLineBreaks(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace testkit
