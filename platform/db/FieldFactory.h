// Makes the default field of a column kind, for a data set that has no persistent fields.
// The caller owns the field (the data set frees it at close).
#pragma once

#include "db/Field.h"

TField* createDefaultField(TFieldType type, QObject* owner);
