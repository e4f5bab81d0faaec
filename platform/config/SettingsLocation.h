// Where the settings file is: BRENLO_SETTINGS when set (tests and one-off runs), else the
// user's file $XDG_CONFIG_HOME/Brenlo/Brenlo.ini (~/.config by default) when it exists, else
// the first Brenlo/Brenlo.ini that exists in $XDG_CONFIG_DIRS (/etc/xdg by default), else the
// user's file, which then does not exist and gives every setting its default.
#pragma once

#include <QString>

namespace config {

QString settingsFilePath();

} // namespace config
