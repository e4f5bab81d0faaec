#include "ansi/CodePageTables.h"

#include <QChar>

#include <cerrno>
#include <iconv.h>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace ansi {
namespace {

// The iconv name of a Windows code page number.
std::string iconvName(int number) {
    return "CP" + std::to_string(number);
}

// One iconv descriptor from the code page to UTF-32, closed on destruction.
class Decoder {
public:
    explicit Decoder(int number) : m_cd(iconv_open("UTF-32LE", iconvName(number).c_str())) {
        if (m_cd == reinterpret_cast<iconv_t>(-1))
            throw std::invalid_argument("Code page " + std::to_string(number) +
                                        " is not supported by this system");
    }
    ~Decoder() { iconv_close(m_cd); }
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    enum class Outcome { Converted, Incomplete, Invalid };

    // Converts the bytes as one whole input; `out` receives the characters when converted.
    Outcome convert(std::string_view bytes, std::u32string& out) {
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        std::string in(bytes);
        char buffer[64];
        char* inPtr = in.data();
        size_t inLeft = in.size();
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        if (iconv(m_cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid;
        // Pages that combine characters may hold the last one back until flushed.
        if (iconv(m_cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1))
            return Outcome::Invalid;
        out.clear();
        const size_t produced = static_cast<size_t>(outPtr - buffer) / 4;
        for (size_t i = 0; i < produced; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(buffer + 4 * i);
            out.push_back(static_cast<char32_t>(p[0] | p[1] << 8 | p[2] << 16 | p[3] << 24));
        }
        return Outcome::Converted;
    }

private:
    iconv_t m_cd;
};

std::optional<char32_t> oneCharacter(Decoder::Outcome outcome, const std::u32string& chars) {
    if (outcome == Decoder::Outcome::Converted && chars.size() == 1)
        return chars.front();
    return std::nullopt;
}

void remember(CodePageTables& t, char32_t c, std::string bytes) {
    // The first (shortest, lowest) encoding of a character is the one used when typing.
    t.encode.emplace(c, std::move(bytes));
}

// The page's bytes for the capital of `c` when that is another character the page holds in
// `length` bytes; nullptr for a character without a capital, or with one held otherwise.
const std::string* capitalBytes(const CodePageTables& t, char32_t c, std::size_t length) {
    const char32_t capital = QChar::toUpper(c);
    if (capital == c)
        return nullptr;
    const auto found = t.encode.find(capital);
    return found != t.encode.end() && found->second.size() == length ? &found->second : nullptr;
}

void buildUpperCase(CodePageTables& t) {
    for (unsigned b = 0; b < 256; ++b) {
        t.upper[b] = static_cast<unsigned char>(b);
        const char32_t c = t.single[b];
        if (t.lead[b] || c == CodePageTables::kNone)
            continue;
        if (const std::string* capital = capitalBytes(t, c, 1))
            t.upper[b] = static_cast<unsigned char>((*capital)[0]);
    }
    // A double-byte letter takes its capital only where that keeps the text's length: a
    // capital that the page holds in one byte (or not at all) leaves the letter as it is.
    for (const auto& [pair, c] : t.pairs) {
        const std::string* capital = capitalBytes(t, c, 2);
        if (!capital)
            continue;
        const auto lead = static_cast<unsigned char>((*capital)[0]);
        const auto trail = static_cast<unsigned char>((*capital)[1]);
        t.upperPairs.emplace(pair, static_cast<std::uint16_t>(lead << 8 | trail));
    }
}

} // namespace

CodePageTables buildCodePageTables(int number) {
    Decoder decoder(number);
    CodePageTables tables;
    CodePageTables* t = &tables;
    t->number = number;
    std::u32string chars;
    std::array<bool, 256> undefined{};

    for (unsigned b = 0; b < 256; ++b) {
        const std::string bytes(1, static_cast<char>(b));
        const auto outcome = decoder.convert(bytes, chars);
        t->single[b] = CodePageTables::kNone;
        if (outcome == Decoder::Outcome::Incomplete) {
            t->lead[b] = true;
            continue;
        }
        if (const auto c = oneCharacter(outcome, chars)) {
            t->single[b] = *c;
            remember(*t, *c, bytes);
        } else {
            undefined[b] = true;
        }
    }

    for (unsigned lead = 0; lead < 256; ++lead) {
        if (!t->lead[lead])
            continue;
        bool anyPair = false;
        for (unsigned trail = 0; trail < 256; ++trail) {
            const std::string bytes{static_cast<char>(lead), static_cast<char>(trail)};
            if (const auto c = oneCharacter(decoder.convert(bytes, chars), chars)) {
                t->pairs.emplace(static_cast<std::uint16_t>(lead << 8 | trail), *c);
                remember(*t, *c, bytes);
                anyPair = true;
            }
        }
        // A byte that waits for more but never forms a character is no lead byte.
        if (!anyPair) {
            t->lead[lead] = false;
            undefined[lead] = true;
        }
        t->doubleByte = t->doubleByte || anyPair;
    }

    // Bytes the page leaves undefined stand for the Unicode character of the same number, as
    // Windows does for 0x81 of code page 1252, so that they survive display and typing.
    for (unsigned b = 0; b < 256; ++b) {
        if (undefined[b] && !t->encode.contains(b)) {
            t->single[b] = b;
            remember(*t, b, std::string(1, static_cast<char>(b)));
        }
    }

    t->latinEncode.fill(-1);
    for (const auto& [c, bytes] : t->encode)
        if (c < 256 && bytes.size() == 1)
            t->latinEncode[c] = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[0]));

    buildUpperCase(*t);
    return tables;
}

} // namespace ansi
