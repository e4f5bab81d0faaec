// The field family: one column of a data set's rows, read and written through the current row.
// A field is persistent when its owner made it and attached it to a data set before opening
// (it then lives as long as its owner), or a default field that the data set makes from its
// columns at open and frees at close. Texts are ANSI bytes; displayText() and setText() convert
// through the code page for the controls.
#pragma once

#include "db/Value.h"

#include <QObject>
#include <QString>

#include <string>

class TDataSet;

enum class TFieldType {
    ftUnknown,
    ftString,
    ftInteger,
    ftAutoInc,
    ftDate,
    ftFloat,
    ftCurrency,
    ftBoolean
};

// The platform's name of a field type ("String", "Integer", "AutoInc", "Date", ...), as used
// in "Type mismatch for field '%s', expecting: %s actual: %s".
const char* fieldTypeName(TFieldType type);

class TField : public QObject {
    Q_OBJECT
public:
    explicit TField(QObject* owner = nullptr);
    ~TField() override;

    QString fieldName() const { return m_fieldName; }
    void setFieldName(const QString& name) { m_fieldName = name; }
    virtual TFieldType dataType() const = 0;
    int size() const { return m_size; }
    void setSize(int size) { m_size = size; }
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool value) { m_readOnly = value; }

    TDataSet* dataSet() const { return m_dataSet; }
    // Attaches this field to a data set as a persistent field (appended to its fields).
    void setDataSet(TDataSet* dataSet);
    int index() const;                        // place in the data set's fields
    int fieldNo() const { return m_fieldNo; } // bound definition index, -1 while unbound

    // Reading the current row.
    TValue value() const;
    bool isNull() const;
    virtual std::string asString() const; // the field's text; "" for null
    std::int64_t asInteger() const;
    QString displayText() const;
    // Reading a row of the data set's window, for the grid.
    QString displayTextAt(int windowRow) const;

    // Writing the current row: the data set must be in Edit or Insert state ("Dataset not in
    // edit or insert mode" otherwise). A value that the field cannot hold raises EDatabaseError
    // naming the field; the row keeps its previous value.
    void setValue(const TValue& value);
    virtual void setAsString(const std::string& text);
    void setText(const QString& text); // from a control, through the code page
    void clear() { setValue(TValue{}); }

    // Whether a control may pass this character to setText (a digit for a number field, ...).
    virtual bool isValidChar(QChar c) const;

protected:
    virtual QString formatText(const TValue& v) const;
    virtual TValue convert(const TValue& v) const; // checks and converts before storing

private:
    friend class TDataSet;
    QString m_fieldName;
    int m_size = 0;
    bool m_readOnly = false;
    int m_fieldNo = -1;
    bool m_isDefault = false; // made by the data set at open, freed at close
    TDataSet* m_dataSet = nullptr;
};

// Fixed-width text. Read with trailing blanks removed; a text longer than Size is refused.
class TStringField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType dataType() const override { return TFieldType::ftString; }
    std::string asString() const override;
    bool isValidChar(QChar c) const override;

protected:
    QString formatText(const TValue& v) const override;
    TValue convert(const TValue& v) const override;
};

class TIntegerField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType dataType() const override { return TFieldType::ftInteger; }
    bool isValidChar(QChar c) const override;

protected:
    TValue convert(const TValue& v) const override;
};

class TAutoIncField : public TIntegerField {
    Q_OBJECT
public:
    explicit TAutoIncField(QObject* owner = nullptr);
    TFieldType dataType() const override { return TFieldType::ftAutoInc; }
};

class TDateField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType dataType() const override { return TFieldType::ftDate; }
    bool isValidChar(QChar c) const override;

protected:
    QString formatText(const TValue& v) const override;
    TValue convert(const TValue& v) const override;
};

class TFloatField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType dataType() const override { return TFieldType::ftFloat; }
    bool isValidChar(QChar c) const override;

protected:
    TValue convert(const TValue& v) const override;
};

class TCurrencyField : public TFloatField {
    Q_OBJECT
public:
    using TFloatField::TFloatField;
    TFieldType dataType() const override { return TFieldType::ftCurrency; }

protected:
    QString formatText(const TValue& v) const override; // two decimals
};

class TBooleanField : public TField {
    Q_OBJECT
public:
    using TField::TField;
    TFieldType dataType() const override { return TFieldType::ftBoolean; }

protected:
    QString formatText(const TValue& v) const override;
    TValue convert(const TValue& v) const override;
};
