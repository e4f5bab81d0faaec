#!/usr/bin/env bash
# Writes the registry file and settings file of a sample root data folder:
#   write-sample-config.sh SAMPLE-DIR ROOT
# SAMPLE-DIR/wine/user.reg holds "Root Data Path" = ROOT; SAMPLE-DIR/config/Brenlo/Brenlo.ini
# names the first practice with a data dictionary as the default connect path and
# SAMPLE-DIR/password (mode 0600) as the password file.
set -euo pipefail
sample=$1
root=$2
mkdir -p "$sample/wine" "$sample/config/Brenlo"

escaped=${root//\\/\\\\}
cat > "$sample/wine/user.reg" <<REG
WINE REGISTRY Version 2
;; All keys relative to \\User\\S-1-5-21-0-0-0-1000

#arch=win32

[Software\\\\Zudoriva] 1700000000
"Root Data Path"="$escaped"
REG

dictionary=$(find "$root" -name MWDDF.ADD -type f | sort | head -n 1)
cat > "$sample/config/Brenlo/Brenlo.ini" <<INI
[PracticeData]
DefaultConnectPath=$dictionary
UserName=user
PasswordFile=$sample/password

[Text]
CodePage=1252
INI
chmod 600 "$sample/password"
