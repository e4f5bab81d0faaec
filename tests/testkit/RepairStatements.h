// The two repair statements line by line, as the main window's queries hold them: delMWALL
// drops the allowed amounts of zero, updtProv fills an empty attending provider from the case.
// Tests of the store run them joined with CR LF, as the query component sends them.
#pragma once

#include <string>
#include <vector>

namespace testkit {

const std::vector<std::string>& deleteZeroAllowedLines();
const std::vector<std::string>& fillProviderLines();
// The lines each followed by "\r\n".
std::string withLineBreaks(const std::vector<std::string>& lines);

} // namespace testkit
