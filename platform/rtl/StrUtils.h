// The run-time library's text replace (StringReplace) over ANSI byte strings. With
// ignoreCase, both texts are compared in their upper-cased form by the code page's mapping,
// and on a double-byte code page a match that would start on a trail byte is passed over.
// The replacement keeps the case of the untouched parts and the new text as given.
#pragma once

#include <string>
#include <string_view>

namespace ansi {
class CodePage;
}

struct TReplaceFlags {
    bool replaceAll = false;
    bool ignoreCase = false;
};

std::string StringReplace(std::string_view text, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags,
                          const ansi::CodePage& codePage);
