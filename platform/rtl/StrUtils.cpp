#include "rtl/StrUtils.h"

#include "ansi/CodePage.h"

#include <vector>

namespace {

// Marks the bytes at which a character starts: all of them on a single-byte page; on a
// double-byte page a lead byte's follower is a trail byte and starts nothing.
std::vector<bool> characterStarts(std::string_view text, const ansi::CodePage& codePage) {
    std::vector<bool> starts(text.size(), true);
    if (!codePage.isDoubleByte())
        return starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (codePage.isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            starts[i + 1] = false;
            ++i;
        }
    }
    return starts;
}

} // namespace

std::string StringReplace(std::string_view text, std::string_view oldPattern,
                          std::string_view newPattern, TReplaceFlags flags,
                          const ansi::CodePage& codePage) {
    if (text.empty())
        return {};
    if (oldPattern.empty())
        return std::string(text);

    const std::string searched = flags.ignoreCase ? codePage.upper(text) : std::string(text);
    const std::string pattern =
        flags.ignoreCase ? codePage.upper(oldPattern) : std::string(oldPattern);
    const std::vector<bool> starts = characterStarts(text, codePage);

    std::string result;
    std::size_t copied = 0; // text[0, copied) is already in result
    std::size_t from = 0;
    while (from < searched.size()) {
        std::size_t at = searched.find(pattern, from);
        if (at == std::string::npos)
            break;
        if (!starts[at]) { // a match inside a double-byte character does not count
            from = at + 1;
            continue;
        }
        result.append(text.substr(copied, at - copied));
        result.append(newPattern);
        copied = at + pattern.size();
        from = copied;
        if (!flags.replaceAll)
            break;
    }
    result.append(text.substr(copied));
    return result;
}
