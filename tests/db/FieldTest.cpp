// The field family: text of each kind, the width refusal of a string field, conversions and
// their refusals, default fields from the definitions, and binding persistent fields by name.
#include "DbTestHelpers.h"

#include "db/DBError.h"
#include "db/Field.h"

#include <gtest/gtest.h>

namespace {

using testkit::errorOf;

// Gives a closed set with one column of each kind, one filled row and one blank row; the caller
// owns and opens it.
std::unique_ptr<MemoryDataSet> makeTyped() {
    auto s = std::make_unique<MemoryDataSet>(std::vector<TFieldDef>{
        {"Data Path", TFieldType::ftString, 80, false},
        {"Case Number", TFieldType::ftInteger, 0, false},
        {"Entry Number", TFieldType::ftAutoInc, 0, false},
        {"Date From", TFieldType::ftDate, 0, false},
        {"Amount", TFieldType::ftCurrency, 0, false},
        {"Rate", TFieldType::ftFloat, 0, false},
        {"Done", TFieldType::ftBoolean, 0, false},
    });
    s->setObjectName(QStringLiteral("AdsTable1"));
    // The values are in stored form: the path carries trailing blanks that reading must drop, the
    // date is year first, and the boolean is the integer 1.
    s->addRow({TValue{std::string("C:\\DATA\\   ")}, TValue{std::int64_t{12}},
               TValue{std::int64_t{7}}, TValue{std::string("2020-03-04")}, TValue{1.5},
               TValue{0.25}, TValue{std::int64_t{1}}});
    // A row without values: every one of its fields reads as null.
    s->addRow({});
    return s;
}

TEST(Fields, DefaultFieldsFollowTheDefinitions) {
    auto s = makeTyped();
    s->open();
    // ASSERT stops the test here, because the loop below indexes fields() and would read past the
    // end of a shorter list.
    ASSERT_EQ(s->fields().size(), 7u);
    const std::vector<std::pair<const char*, TFieldType>> expected{
        {"Data Path", TFieldType::ftString},     {"Case Number", TFieldType::ftInteger},
        {"Entry Number", TFieldType::ftAutoInc}, {"Date From", TFieldType::ftDate},
        {"Amount", TFieldType::ftCurrency},      {"Rate", TFieldType::ftFloat},
        {"Done", TFieldType::ftBoolean}};
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(s->fields()[i]->fieldName(), QString::fromLatin1(expected[i].first));
        EXPECT_EQ(s->fields()[i]->dataType(), expected[i].second);
        EXPECT_EQ(s->fields()[i]->index(), static_cast<int>(i));
    }
    EXPECT_EQ(s->fields()[0]->size(), 80);
}

// What a field should give for the filled row, as asString() and as displayText().
struct TextCase {
    const char* field;
    const char* asString;
    const char* display;
};

// Stored and shown forms differ: "2020-03-04" reads as 03/04/2020, the currency 1.5 as 1.50 with
// two decimals, the integer 1 as True, and the path comes back without its three trailing blanks.
TEST(Fields, TextOfEachKind) {
    auto s = makeTyped();
    s->open();
    const std::vector<TextCase> cases{{"Data Path", "C:\\DATA\\", "C:\\DATA\\"},
                                      {"Case Number", "12", "12"},
                                      {"Entry Number", "7", "7"},
                                      {"Date From", "03/04/2020", "03/04/2020"},
                                      {"Amount", "1.50", "1.50"},
                                      {"Rate", "0.25", "0.25"},
                                      {"Done", "True", "True"}};
    for (const auto& c : cases) {
        TField* field = s->fieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(field->asString(), c.asString) << c.field;
        EXPECT_EQ(field->displayText().toStdString(), c.display) << c.field;
    }
    // The second row is the one added without values.
    s->next();
    for (TField* field : s->fields()) {
        EXPECT_TRUE(field->isNull());
        EXPECT_EQ(field->asString(), "") << "null reads as the empty text";
    }
}

// The search ignores case, but the field found keeps the spelling of its definition. The error
// begins with the object name of the set.
TEST(Fields, FieldByNameIgnoresCaseAndNamesAMissingField) {
    auto s = makeTyped();
    s->open();
    EXPECT_EQ(s->fieldByName(QStringLiteral("data path"))->fieldName(),
              QStringLiteral("Data Path"));
    EXPECT_EQ(errorOf([&] { s->fieldByName(QStringLiteral("Path")); }),
              "AdsTable1: Field 'Path' not found");
}

// Broke before: a longer text was cut to the width without a message.
TEST(Fields, ATextWiderThanTheFieldIsRefusedAndTheRowKeepsItsValue) {
    auto s = makeTyped();
    s->open();
    s->edit();
    TField* path = s->fieldByName(QStringLiteral("Data Path"));
    // 81 characters against a width of 80. The refusal comes before anything is written, so the
    // old value stays and the row does not count as modified.
    EXPECT_EQ(errorOf([&] { path->setAsString(std::string(81, 'x')); }),
              "AdsTable1: Field 'Data Path' can hold at most 80 characters");
    EXPECT_EQ(path->asString(), "C:\\DATA\\");
    EXPECT_FALSE(s->modified());
    // Exactly 80 characters still fit.
    path->setAsString(std::string(80, 'x'));
    EXPECT_EQ(path->asString(), std::string(80, 'x'));
}

TEST(Fields, EmptyTextIsTheEmptyValue) {
    auto s = makeTyped();
    s->open();
    s->edit();
    TField* path = s->fieldByName(QStringLiteral("Data Path"));
    // Empty text is stored as null, and clearing a value counts as a change to the row.
    path->setAsString("");
    EXPECT_TRUE(path->isNull());
    EXPECT_TRUE(s->modified());
}

// Regression: a text typed as blanks read as empty but was stored as blanks, so the provider
// fill's "= ''" passed it over.
TEST(Fields, TrailingBlanksAreNotStoredAndBlanksAloneAreTheEmptyValue) {
    auto s = makeTyped();
    s->open();
    s->edit();
    TField* path = s->fieldByName(QStringLiteral("Data Path"));
    // Once the trailing blanks are cut nothing is left, so the result is null and not a text of
    // length 0.
    path->setAsString("   ");
    EXPECT_TRUE(path->isNull());
    path->setAsString(" C:\\X  ");
    EXPECT_EQ(path->value(), TValue{std::string(" C:\\X")}) << "leading blanks stay";
    // 82 characters, but the two blanks are cut before the width is checked, and the 80 left fit.
    path->setAsString(std::string(80, 'x') + "  ");
    EXPECT_EQ(path->asString(), std::string(80, 'x')) << "padding past the width is no excess";
}

// One text typed into a field. `result` holds either the text read back or the whole error
// message, so both kinds of case share one table.
struct ConvertCase {
    const char* field;
    const char* typed;
    const char* result; // asString afterwards, or the error
};

TEST(Fields, ConversionsAndTheirRefusals) {
    // "4x" is no number at all, while 3000000000 is one but exceeds 2147483647, so the two get
    // different messages. Dates are read month first, which is why 31/12/2021 is refused, and the
    // year-first form is accepted as well. An empty text clears even an integer field.
    const std::vector<ConvertCase> cases{
        {"Case Number", "42", "42"},
        {"Case Number", " -5 ", "-5"},
        {"Case Number", "4x",
         "AdsTable1: '4x' is not a valid integer value for field 'Case Number'"},
        {"Case Number", "3000000000",
         "AdsTable1: 3000000000 is not a valid value for field 'Case Number'. The allowed range is "
         "-2147483648 to "
         "2147483647"},
        {"Case Number", "", ""},
        {"Date From", "12/31/2021", "12/31/2021"},
        {"Date From", "2021-01-02", "01/02/2021"},
        {"Date From", "1/2/2021", "01/02/2021"},
        {"Date From", "31/12/2021",
         "AdsTable1: '31/12/2021' is not a valid date for field 'Date From'"},
        {"Amount", "2.5", "2.50"},
        {"Rate", "x", "AdsTable1: 'x' is not a valid floating point value for field 'Rate'"},
        {"Done", "false", "False"},
        {"Done", "maybe", "AdsTable1: 'maybe' is not a valid boolean value for field 'Done'"},
        {"Entry Number", "3", "AdsTable1: Field 'Entry Number' cannot be modified"},
    };
    for (const auto& c : cases) {
        // A new set for each case, so that neither a stored value nor a refusal reaches the next
        // one.
        auto s = makeTyped();
        s->open();
        s->edit();
        TField* field = s->fieldByName(QString::fromLatin1(c.field));
        const std::string error = errorOf([&] { field->setAsString(c.typed); });
        // errorOf gives "(no error)" when nothing was thrown; only then is the field's text
        // compared, otherwise the message.
        EXPECT_EQ(error == "(no error)" ? field->asString() : error, c.result)
            << c.field << " <- " << c.typed;
    }
}

TEST(Fields, DateIsStoredInItsStoredForm) {
    auto s = makeTyped();
    s->open();
    s->edit();
    s->fieldByName(QStringLiteral("Date From"))->setText(QStringLiteral("07/08/2019"));
    s->post();
    // 07/08/2019 is typed month first and must be stored as 2019-07-08. The bars on both sides
    // make sure that this is the whole column and not part of a longer text.
    EXPECT_NE(s->storedRow(1).find("|2019-07-08|"), std::string::npos) << s->storedRow(1);
}

// The fields belong to no set: the kind of field alone decides which characters it takes. U+4E00
// is a Chinese character, which code page 1252 cannot hold.
TEST(Fields, ValidCharactersByKind) {
    TIntegerField integer;
    TDateField date;
    TStringField text;
    EXPECT_TRUE(integer.isValidChar(QLatin1Char('7')));
    EXPECT_FALSE(integer.isValidChar(QLatin1Char('a')));
    EXPECT_TRUE(date.isValidChar(QLatin1Char('/')));
    EXPECT_TRUE(text.isValidChar(QChar(0x00E9))) << "e acute is in code page 1252";
    EXPECT_FALSE(text.isValidChar(QChar(0x4E00)));
}

// Persistent fields bind by name when the set opens; the set's other columns stay unbound.
class PersistentFields : public ::testing::Test {
protected:
    // Members are destroyed in reverse order, so `owner` and the fields it owns go before the set
    // does.
    std::unique_ptr<MemoryDataSet> set = makeTyped();
    // `owner` becomes the QObject parent and deletes the field, so tests may pass a bare `new`.
    // The set must still be closed here, as an open one refuses new fields.
    TField* add(TField* field, const char* name, int size = 0) {
        field->setParent(&owner);
        field->setFieldName(QString::fromLatin1(name));
        field->setSize(size);
        field->setDataSet(set.get());
        return field;
    }
    QObject owner;
};

TEST_F(PersistentFields, BindByNameAndOnlyThoseAreFields) {
    TField* number = add(new TIntegerField, "Case Number");
    // The name matches in spite of its case, and a field of size 8 binds to the column of width
    // 80.
    TField* path = add(new TStringField, "data path", 8);
    set->open();
    ASSERT_EQ(set->fields().size(), 2u);
    EXPECT_EQ(number->asString(), "12");
    EXPECT_EQ(path->asString(), "C:\\DATA\\");
    EXPECT_EQ(set->findField(QStringLiteral("Amount")), nullptr);
    // Closing unbinds the fields without removing them: they stay in the list, and a fieldNo of -1
    // marks them as having no column.
    set->close();
    EXPECT_EQ(set->fields().size(), 2u) << "persistent fields outlive a close";
    EXPECT_EQ(number->fieldNo(), -1);
}

// One attempt at binding. `make` creates a new field for each run because the owner in the loop
// deletes it afterwards.
struct BindCase {
    const char* what;
    std::function<TField*()> make;
    const char* fieldName;
    const char* error; // "" when it binds
};

TEST_F(PersistentFields, BindingErrors) {
    // Integer and auto-increment fields bind to each other's columns, and a float field binds to a
    // currency column. The other pairs of different kinds are refused, and the message names the
    // field's kind first and the column's second. A different width is no mismatch.
    const std::vector<BindCase> cases{
        {"missing column", [] { return new TStringField; }, "Chart Number",
         "AdsTable1: Field 'Chart Number' not found"},
        {"integer over text", [] { return new TIntegerField; }, "Data Path",
         "AdsTable1: Type mismatch for field 'Data Path', expecting: Integer actual: String"},
        {"text over integer", [] { return new TStringField; }, "Case Number",
         "AdsTable1: Type mismatch for field 'Case Number', expecting: String actual: Integer"},
        {"date over text", [] { return new TDateField; }, "Data Path",
         "AdsTable1: Type mismatch for field 'Data Path', expecting: Date actual: String"},
        {"auto-increment over date", [] { return new TAutoIncField; }, "Date From",
         "AdsTable1: Type mismatch for field 'Date From', expecting: AutoInc actual: Date"},
        {"integer over auto-increment", [] { return new TIntegerField; }, "Entry Number", ""},
        {"auto-increment over integer", [] { return new TAutoIncField; }, "Case Number", ""},
        {"float over currency", [] { return new TFloatField; }, "Amount", ""},
        {"text of another width", [] { return new TStringField; }, "Data Path", ""},
    };
    for (const auto& c : cases) {
        auto s = makeTyped();
        // Declared after the set, so it is destroyed first and takes its field away while the set
        // still exists.
        QObject fieldOwner;
        TField* field = c.make();
        field->setParent(&fieldOwner);
        field->setFieldName(QString::fromLatin1(c.fieldName));
        field->setSize(3);
        field->setDataSet(s.get());
        const std::string error = errorOf([&] { s->open(); });
        EXPECT_EQ(error == "(no error)" ? std::string() : error, c.error) << c.what;
        // An open that fails on a binding must leave the set closed, so it is active exactly when
        // no error is expected.
        EXPECT_EQ(s->active(), *c.error == '\0') << c.what;
    }
}

TEST_F(PersistentFields, AFieldCannotJoinAnOpenSet) {
    set->open();
    // This field has no parent and lives on the stack; the refusal is expected from setDataSet
    // itself, not from a later open.
    TStringField field;
    field.setFieldName(QStringLiteral("Data Path"));
    EXPECT_EQ(errorOf([&] { field.setDataSet(set.get()); }),
              "AdsTable1: Cannot perform this operation on an open dataset");
}

TEST_F(PersistentFields, FieldAndSetMayGoInEitherOrder) {
    TField* field = add(new TStringField, "Data Path", 80);
    set->open();
    // The set goes first, while it is open and the field is bound. The field must drop its pointer
    // and read as null.
    set.reset();
    EXPECT_EQ(field->dataSet(), nullptr);
    EXPECT_TRUE(field->isNull());
    auto other = makeTyped();
    auto* second = new TStringField;
    second->setFieldName(QStringLiteral("Data Path"));
    second->setDataSet(other.get());
    // The other order: this field has no parent, so it is deleted by hand, and the set must take
    // it off its list.
    delete second;
    EXPECT_TRUE(other->fields().empty());
}

// These names appear in the type mismatch messages checked in BindingErrors, so changing one
// changes those texts too.
TEST(Fields, TypeNames) {
    EXPECT_STREQ(fieldTypeName(TFieldType::ftString), "String");
    EXPECT_STREQ(fieldTypeName(TFieldType::ftInteger), "Integer");
    EXPECT_STREQ(fieldTypeName(TFieldType::ftAutoInc), "AutoInc");
    EXPECT_STREQ(fieldTypeName(TFieldType::ftDate), "Date");
    EXPECT_STREQ(fieldTypeName(TFieldType::ftFloat), "Float");
    EXPECT_STREQ(fieldTypeName(TFieldType::ftCurrency), "Currency");
    EXPECT_STREQ(fieldTypeName(TFieldType::ftBoolean), "Boolean");
}

} // namespace
