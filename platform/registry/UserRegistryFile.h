// Where the current user's registry file is: $WINEPREFIX/user.reg when WINEPREFIX is set to
// an absolute path, else ~/.wine/user.reg.
#pragma once

#include <QString>

namespace registry {

QString userRegistryFile();

} // namespace registry
