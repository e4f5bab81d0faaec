/*
 * Converts between Unicode and the bytes of a code page, and upper-cases such bytes. A CodePage is
 * a handle on shared, constant tables that its constructor looks up or builds by number. One
 * process-wide instance, starting at kDefaultCodePage, is read through current() and replaced by
 * setCurrent(); toAnsi uses it. Text that cannot be converted does not raise: decoding puts U+FFFD
 * in its place and encoding puts '?'.
 */
#include "ansi/CodePage.h"

#include "ansi/CodePageTables.h"

#include <map>
#include <mutex>

namespace ansi {
namespace {

constexpr int kDefaultCodePage = 1252;
constexpr char32_t kReplacement = 0xFFFD;

CodePage& processCodePage() {
    // Built on first use, so code that runs during static initialisation can already ask for it.
    static CodePage page(kDefaultCodePage);
    return page;
}

void appendCodePoint(QString& out, char32_t c) {
    // A QString holds UTF-16, so U+1F600 is appended as the two units D83D and DE00.
    if (QChar::requiresSurrogates(c)) {
        out.append(QChar(QChar::highSurrogate(c)));
        out.append(QChar(QChar::lowSurrogate(c)));
    } else {
        out.append(QChar(static_cast<char16_t>(c)));
    }
}

// Calls f for each Unicode character of the text; a lone surrogate stands for itself.
template <typename F> void forEachCodePoint(const QString& text, F f) {
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < n &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            f(QChar::surrogateToUcs4(u, text[i + 1].unicode()));
            // The low surrogate was consumed with the high one; without this step it would be
            // reported again on its own.
            ++i;
        } else {
            f(static_cast<char32_t>(u));
        }
    }
}

} // namespace

// Tables are built once per code page number and shared by every CodePage of that number.
CodePage::CodePage(int number) {
    static std::mutex mutex;
    static std::map<int, std::shared_ptr<const Tables>> built;
    // The lock covers both lookup and build, so two threads asking for the same new number build
    // its tables once. If the build throws, nothing is stored and a later request tries again.
    const std::lock_guard lock(mutex);
    auto found = built.find(number);
    if (found == built.end())
        found = built.emplace(number, std::make_shared<const Tables>(buildCodePageTables(number)))
                    .first;
    m_tables = found->second;
}
CodePage::~CodePage() = default;
CodePage::CodePage(const CodePage&) = default;
CodePage& CodePage::operator=(const CodePage&) = default;

const CodePage& CodePage::current() {
    return processCodePage();
}

void CodePage::setCurrent(int number) {
    // The instance is assigned in place, so a reference taken earlier from current() sees the new
    // page too.
    processCodePage() = CodePage(number);
}

int CodePage::number() const {
    return m_tables->number;
}

bool CodePage::isDoubleByte() const {
    return m_tables->doubleByte;
}

bool CodePage::isLeadByte(unsigned char byte) const {
    return m_tables->lead[byte];
}

unsigned char CodePage::upper(unsigned char byte) const {
    return m_tables->upper[byte];
}

std::string CodePage::upper(std::string_view text) const {
    std::string result(text);
    for (size_t i = 0; i < result.size(); ++i) {
        const auto byte = static_cast<unsigned char>(result[i]);
        if (m_tables->lead[byte]) {
            // The trail byte belongs to the double-byte character and is never upper-cased
            // on its own; the pair as a whole may have a capital of the same length.
            if (i + 1 < result.size()) {
                // Lead byte 0x83 with trail 0x61 is looked up as 0x8361. Taken alone, 0x61 would
                // be the letter 'a', and raising it would turn the pair into another character.
                const auto trail = static_cast<unsigned char>(result[i + 1]);
                const auto found =
                    m_tables->upperPairs.find(static_cast<std::uint16_t>(byte << 8 | trail));
                if (found != m_tables->upperPairs.end()) {
                    result[i] = static_cast<char>(found->second >> 8);
                    result[i + 1] = static_cast<char>(found->second & 0xFF);
                }
            }
            // Skips the trail byte, whether or not a capital was found. A lead byte at the very
            // end of the text stays unchanged and ends the loop.
            ++i;
            continue;
        }
        result[i] = static_cast<char>(m_tables->upper[byte]);
    }
    return result;
}

QString CodePage::toUnicode(std::string_view text) const {
    QString out;
    out.reserve(static_cast<qsizetype>(text.size()));
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (m_tables->lead[byte]) {
            if (i + 1 < text.size()) {
                const auto trail = static_cast<unsigned char>(text[i + 1]);
                const auto found =
                    m_tables->pairs.find(static_cast<std::uint16_t>(byte << 8 | trail));
                if (found != m_tables->pairs.end()) {
                    appendCodePoint(out, found->second);
                    ++i;
                    continue;
                }
            }
            // Only the lead byte is replaced. The byte after an unknown pair is decoded by the
            // next pass on its own, so one bad lead byte does not swallow it.
            appendCodePoint(out, kReplacement);
            continue;
        }
        const char32_t c = m_tables->single[byte];
        appendCodePoint(out, c == Tables::kNone ? kReplacement : c);
    }
    return out;
}

std::string CodePage::fromUnicode(const QString& text) const {
    std::string out;
    out.reserve(static_cast<size_t>(text.size()));
    forEachCodePoint(text, [&](char32_t c) {
        // Low code points are found by direct index; a negative entry means none is held there,
        // and the map is asked instead.
        if (c < m_tables->latinEncode.size() && m_tables->latinEncode[c] >= 0) {
            out += static_cast<char>(m_tables->latinEncode[c]);
            return;
        }
        const auto found = m_tables->encode.find(c);
        // A character missing from the map gives one '?', also when it took two UTF-16 units.
        if (found != m_tables->encode.end())
            out += found->second;
        else
            out += '?';
    });
    return out;
}

bool CodePage::canEncode(const QString& text) const {
    // Stays true for an empty text.
    bool all = true;
    forEachCodePoint(text, [&](char32_t c) { all = all && m_tables->encode.contains(c); });
    return all;
}

std::string toAnsi(const QString& text) {
    return CodePage::current().fromUnicode(text);
}

char upperAscii(char letter) {
    // Independent of code page and locale: bytes outside a to z pass through unchanged.
    return letter >= 'a' && letter <= 'z' ? static_cast<char>(letter - 'a' + 'A') : letter;
}

std::string upperAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = upperAscii(c);
    return result;
}

} // namespace ansi
