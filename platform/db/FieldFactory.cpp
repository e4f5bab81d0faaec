/*
 * Chooses the field class for a column type and creates it under the given owner.
 */
#include "db/FieldFactory.h"

TField* createDefaultField(TFieldType type, QObject* owner) {
    switch (type) {
    case TFieldType::ftInteger:
        return new TIntegerField(owner);
    case TFieldType::ftAutoInc:
        return new TAutoIncField(owner);
    case TFieldType::ftDate:
        return new TDateField(owner);
    case TFieldType::ftFloat:
        return new TFloatField(owner);
    case TFieldType::ftCurrency:
        return new TCurrencyField(owner);
    case TFieldType::ftBoolean:
        return new TBooleanField(owner);
    // An unknown type also gets a string field, so callers receive a field for every type.
    case TFieldType::ftString:
    case TFieldType::ftUnknown:
        break;
    }
    return new TStringField(owner);
}
