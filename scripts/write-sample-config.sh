#!/usr/bin/env bash
# Writes the registry file and settings file of a sample root data folder:
#   write-sample-config.sh SAMPLE-DIR ROOT [PASSWORD-FILE]
# SAMPLE-DIR/wine/user.reg holds "Root Data Path" = ROOT; SAMPLE-DIR/config/Brenlo/Brenlo.ini
# names the first practice with a data dictionary as the default connect path and
# PASSWORD-FILE (default SAMPLE-DIR/password, the one `brenlo-store sample` was given) as the
# password file, made readable by its owner only.
set -euo pipefail
sample=$1
root=$2
password=${3:-$sample/password}
if [ ! -f "$password" ]; then
  echo "write-sample-config.sh: no password file at $password" >&2
  exit 1
fi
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
PasswordFile=$password

[Text]
CodePage=1252
INI
chmod 600 "$password"
