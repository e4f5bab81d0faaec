/*
 * Recognises and strips a four-character ".ADT" ending; a name that is only ".ADT" keeps it.
 */
#include "store/TableNames.h"

#include "ansi/CodePage.h"

namespace store {

bool hasTableExtension(std::string_view name) {
    return name.size() > 4 && ansi::upperAscii(name.substr(name.size() - 4)) == ".ADT";
}

std::string bareTableName(std::string_view name) {
    return std::string(hasTableExtension(name) ? name.substr(0, name.size() - 4) : name);
}

} // namespace store
