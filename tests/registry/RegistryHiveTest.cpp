/*
 * Feeds registry texts in Wine's format to RegistryHive and checks the keys and values that come
 * out, as well as what happens to broken input. Most tests parse a byte array and look values up
 * through the helper below; one drives read() with its own byte source to make reading stop
 * midway. Data is compared as stored bytes, in which texts are UTF-16 little-endian with a closing
 * NUL.
 */
#include "registry/RegistryHive.h"
#include "registry/ERegistryException.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using registry::RegistryHive;

QByteArray file(const QByteArray& body) {
    return "WINE REGISTRY Version 2\n" + body;
}

// Returns null for a missing key as well as a missing value. The pointer leads into the hive,
// which must outlive it.
const registry::RegistryValue* value(const RegistryHive& hive, const QString& key,
                                     const QString& name) {
    const auto* k = hive.findKey(key);
    if (!k)
        return nullptr;
    // Values are stored under their case-folded names, so the lookup has to fold the name too.
    const auto found = k->values.constFind(name.toCaseFolded());
    return found == k->values.constEnd() ? nullptr : &found.value();
}

QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

TEST(RegistryHive, ValueTypesAndTheirData) {
    const auto hive = RegistryHive::parse(file("[Software\\\\Test] 1700000000\n"
                                               "#time=1d9a\n"
                                               "\"Sz\"=\"ab\"\n"
                                               "\"StrSz\"=str:\"ab\"\n"
                                               "\"Expand\"=str(2):\"%HOME%\"\n"
                                               "\"Multi\"=str(7):\"a\\0b\\0\"\n"
                                               "\"Dword\"=dword:0000002a\n"
                                               "\"Binary\"=hex:01,02,ff\n"
                                               "\"Empty\"=hex:\n"
                                               "\"HexSz\"=hex(1):41,00,42,00,00,00\n"
                                               "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\n"
                                               "@=\"default\"\n"),
                                          "test.reg");
    struct Expected {
        const char* name;
        std::uint32_t type;
        QByteArray data;
    };
    // "ab" becomes 61 00 62 00 and a closing 00 00. The multi-string already ends its last item
    // with a NUL and gets one more, and dword 0000002a is stored lowest byte first. The number in
    // hex(...) is the type in hexadecimal, and its bytes are taken as written, with no NUL added.
    const Expected expected[] = {
        {"Sz", registry::REG_SZ, hex("610062000000")},
        {"StrSz", registry::REG_SZ, hex("610062000000")},
        {"Expand", registry::REG_EXPAND_SZ, hex("250048004f004d00450025000000")},
        {"Multi", registry::REG_MULTI_SZ, hex("61000000620000000000")},
        {"Dword", registry::REG_DWORD, hex("2a000000")},
        {"Binary", registry::REG_BINARY, hex("0102ff")},
        {"Empty", registry::REG_BINARY, QByteArray()},
        {"HexSz", registry::REG_SZ, hex("410042000000")},
        {"Qword", registry::REG_QWORD, hex("0100000000000000")},
        {"", registry::REG_SZ, hex("640065006600610075006c0074000000")},
    };
    for (const auto& e : expected) {
        const auto* v = value(hive, "Software\\Test", e.name);
        ASSERT_NE(v, nullptr) << e.name;
        EXPECT_FALSE(v->unreadable) << e.name << " " << v->problem.toStdString();
        EXPECT_EQ(v->type, e.type) << e.name;
        // Both sides are turned into hex text, so a mismatch prints readable digits.
        EXPECT_EQ(v->data.toHex().toStdString(), e.data.toHex().toStdString()) << e.name;
    }
}

TEST(RegistryHive, HexOverSeveralLinesAndCrlf) {
    // A backslash at the end of a line continues the data on the next, whose leading blanks are
    // skipped, and the CR is not part of it. The value after it shows that parsing resumes on the
    // right line.
    const auto hive = RegistryHive::parse(file("[A]\r\n"
                                               "\"Long\"=hex(2):43,00,3a,00,\\\r\n"
                                               "    5c,00,\\\r\n"
                                               "  00,00\r\n"
                                               "\"After\"=\"x\"\r\n"),
                                          "test.reg");
    const auto* v = value(hive, "A", "Long");
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, registry::REG_EXPAND_SZ);
    EXPECT_EQ(v->data, hex("43003a005c000000"));
    ASSERT_NE(value(hive, "A", "After"), nullptr);
    EXPECT_EQ(value(hive, "A", "After")->data, hex("78000000"));
}

TEST(RegistryHive, KeysMergeWithoutRegardToCase) {
    const auto hive =
        RegistryHive::parse(file("[Software\\\\Zudoriva] 1\n\"One\"=\"1\"\n\"Two\"=\"old\"\n"
                                 "[SOFTWARE\\\\zudoriva] 2\n\"two\"=\"new\"\n"),
                            "test.reg");
    const auto* key = hive.findKey("software\\ZUDORIVA");
    ASSERT_NE(key, nullptr);
    // "two" replaces "Two" instead of adding a third value, and "One" survives from the first
    // section.
    EXPECT_EQ(key->values.size(), 2);
    EXPECT_EQ(value(hive, "Software\\Zudoriva", "TWO")->data, hex("6e00650077000000"));
}

TEST(RegistryHive, ParentsWithoutASectionExist) {
    const auto hive = RegistryHive::parse(file("[Software\\\\A\\\\B] 1\n"), "test.reg");
    EXPECT_TRUE(hive.hasKey("Software"));
    EXPECT_TRUE(hive.hasKey("software\\a"));
    EXPECT_TRUE(hive.hasKey("Software\\A\\B"));
    EXPECT_FALSE(hive.hasKey("Software\\B"));
    // hasKey() also accepts a parent known just from the path of a subkey, while findKey() returns
    // null for it because it has no section of its own.
    EXPECT_EQ(hive.findKey("Software"), nullptr);
}

TEST(RegistryHive, ValuesOutsideAnyKeyBelongToNone) {
    const auto hive = RegistryHive::parse(file("\"Lost\"=\"x\"\n"
                                               "[Good]\n\"Kept\"=\"y\"\n"
                                               "[Broken\\\\Header\n\"AlsoLost\"=\"z\"\n"),
                                          "test.reg");
    EXPECT_EQ(value(hive, "Good", "Lost"), nullptr);
    EXPECT_NE(value(hive, "Good", "Kept"), nullptr);
    // The header without its closing bracket still ends [Good]; otherwise the value below it would
    // land in the wrong key.
    EXPECT_EQ(value(hive, "Good", "AlsoLost"), nullptr);
    EXPECT_FALSE(hive.hasKey("Broken"));
}

TEST(RegistryHive, NamesWithEscapesAndBlanksAroundTheEqualsSign) {
    const auto hive =
        RegistryHive::parse(file("[K]\n  \"A \\\"quoted\\\" \\\\name\" =  \"v\"\n"), "test.reg");
    // The name is stored unescaped, and the blanks before it and around the equals sign belong to
    // neither name nor data.
    EXPECT_NE(value(hive, "K", "A \"quoted\" \\name"), nullptr);
}

TEST(RegistryHive, UnreadableDataIsMarkedWithItsLine) {
    const auto hive = RegistryHive::parse(
        file("[K]\n\"Open\"=\"no end\n\"BadHex\"=hex:1,2\n\"Odd\"=dword:xyz\n\"What\"=qword:1\n"),
        "test.reg");
    for (const auto& [name, line] :
         {std::pair{"Open", 3}, {"BadHex", 4}, {"Odd", 5}, {"What", 6}}) {
        const auto* v = value(hive, "K", name);
        ASSERT_NE(v, nullptr) << name;
        EXPECT_TRUE(v->unreadable) << name;
        EXPECT_EQ(v->line, line) << name;
    }
}

TEST(RegistryHive, ArchitectureAndTheThirtyTwoBitView) {
    const auto win64 = RegistryHive::parse(
        file("#arch=win64\n[Software\\\\Wow6432Node\\\\Zudoriva]\n[Software\\\\Other]\n"),
        "test.reg");
    EXPECT_TRUE(win64.isWin64());
    // The path moves below Wow6432Node because that key exists there; Software\Other has no such
    // counterpart and stays. The part after the node comes back case-folded, which does no harm as
    // keys are found without regard to case.
    EXPECT_EQ(win64.path32("Software\\Zudoriva"), "Software\\Wow6432Node\\zudoriva");
    EXPECT_EQ(win64.path32("Software\\Other"), "Software\\Other");
    // A path already below the node must not get it a second time.
    EXPECT_EQ(win64.path32("Software\\Wow6432Node\\Zudoriva"), "Software\\Wow6432Node\\Zudoriva");

    const auto win32 = RegistryHive::parse(
        file("#arch=win32\n[Software\\\\Wow6432Node\\\\Zudoriva]\n"), "test.reg");
    EXPECT_FALSE(win32.isWin64());
    // The node exists in this hive too, but without win64 the path is left alone.
    EXPECT_EQ(win32.path32("Software\\Zudoriva"), "Software\\Zudoriva");
}

struct BadStart {
    const char* what;
    QByteArray content;
};

TEST(RegistryHive, AFileWithoutTheSignatureIsRefusedNamingFileAndLine) {
    // The signature must be the very first bytes, so even a byte-order mark before the right text
    // is refused.
    const BadStart cases[] = {
        {"byte-order mark", "\xEF\xBB\xBFWINE REGISTRY Version 2\n"},
        {"other version", "WINE REGISTRY Version 1\n"},
        {"empty", ""},
        {"another format", "REGEDIT4\n[HKEY_CURRENT_USER]\n"},
    };
    for (const auto& c : cases) {
        try {
            RegistryHive::parse(c.content, "/tmp/x/user.reg");
            // Reached when parse() throws nothing, which would otherwise let the case pass
            // unnoticed.
            ADD_FAILURE() << c.what;
        } catch (const ERegistryException& e) {
            EXPECT_NE(e.message().find("'/tmp/x/user.reg'"), std::string::npos) << c.what;
            EXPECT_NE(e.message().find("line 1"), std::string::npos) << c.what;
        }
    }
    // A CR before the line feed is accepted as part of the line end.
    EXPECT_NO_THROW(RegistryHive::parse("WINE REGISTRY Version 2\r\n", "crlf.reg"));
}

// A read keeps only the keys selected: their values, and whether they exist.
TEST(RegistryHive, ASelectionKeepsOnlyItsKeys) {
    // The subkey's section comes before its parent's, and each "V" holds a different letter, so a
    // value taken from the wrong section would show.
    const QByteArray content = file("[Software\\\\Other] 1\n\"V\"=\"o\"\n"
                                    "[Software\\\\Zudoriva\\\\Sub] 1\n\"V\"=\"s\"\n"
                                    "[software\\\\ZUDORIVA] 2\n\"V\"=\"z\"\n");
    const auto hive =
        RegistryHive::parse(content, "test.reg",
                            registry::KeySelection::keys({"Software\\Zudoriva", "Software\\None"}));
    ASSERT_NE(value(hive, "Software\\Zudoriva", "V"), nullptr);
    EXPECT_EQ(value(hive, "Software\\Zudoriva", "V")->data, hex("7a000000"));
    EXPECT_EQ(hive.findKey("Software\\Other"), nullptr) << "not selected";
    EXPECT_EQ(hive.findKey("Software\\Zudoriva\\Sub"), nullptr) << "not selected";
    EXPECT_TRUE(hive.hasKey("Software\\Zudoriva"));
    // Selecting a key that the file lacks must not make it exist.
    EXPECT_FALSE(hive.hasKey("Software\\None"));

    // Same content, but just the existence of the key is asked for, again in different case.
    const auto existence = RegistryHive::parse(
        content, "test.reg", registry::KeySelection::existenceOf({"SOFTWARE\\zudoriva"}));
    EXPECT_TRUE(existence.hasKey("Software\\Zudoriva")) << "a subkey's section makes it exist";
    EXPECT_EQ(existence.findKey("Software\\Zudoriva"), nullptr) << "no values kept";
}

// Lines longer than a chunk of the reader, and a CR LF split between two chunks.
TEST(RegistryHive, LongLinesAndLineEndsAcrossChunks) {
    // 200 KiB spans more than three chunks of 64 KiB, so the reader has to join the pieces of one
    // line.
    const QByteArray longText(200 * 1024, 'a');
    QByteArray content = file("[K]\n\"Long\"=\"" + longText + "\"\r\n");
    const qsizetype chunk = 64 * 1024;
    // Fills up to one byte before a chunk's edge. The content so far has 204839 bytes, 8231 past
    // the third edge, so 57304 semicolons bring it to 262143: the CR is the last byte of the
    // fourth chunk and the LF the first of the fifth. If the reader's chunk size changes, the
    // constant above must follow.
    content += QByteArray(chunk - content.size() % chunk - 1, ';'); // a comment up to the edge
    content += "\r\n\"After\"=\"x\"\r\n";
    const auto hive = RegistryHive::parse(content, "test.reg");
    ASSERT_NE(value(hive, "K", "Long"), nullptr);
    EXPECT_FALSE(value(hive, "K", "Long")->unreadable);
    // Two bytes per character and two for the NUL: (204800 + 1) * 2 = 409602.
    EXPECT_EQ(value(hive, "K", "Long")->data.size(), (longText.size() + 1) * 2);
    ASSERT_NE(value(hive, "K", "After"), nullptr);
    EXPECT_EQ(value(hive, "K", "After")->data, hex("78000000"));
    // The lines are signature, key, long value, comment and this one. Counting the split CR LF as
    // two line ends would give 6.
    EXPECT_EQ(value(hive, "K", "After")->line, 5);
}

// A file whose bytes stop coming in the middle is reported as not read to its end.
TEST(RegistryHive, AReadThatFailsIsNotComplete) {
    const QByteArray content = file("[K]\n\"V\"=\"x\"\n");
    registry::RegistryLines lines([&](std::int64_t offset, char* buffer, std::int64_t size) {
        // The first call delivers bytes and the next one, at a later offset, reports failure with
        // a negative count.
        if (offset > 0)
            return std::int64_t{-1};
        // The content has 36 bytes, so 30 of them end inside the line of "V". Shorter content
        // would make the copy below read past its end.
        const std::int64_t count = std::min<std::int64_t>(size, 30);
        std::memcpy(buffer, content.constData(), static_cast<size_t>(count));
        return count;
    });
    // Starts as true, so the check passes only if read() itself clears it.
    bool complete = true;
    RegistryHive::read(lines, "test.reg", registry::KeySelection::all(), &complete);
    EXPECT_FALSE(complete);
}

} // namespace
