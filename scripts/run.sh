#!/usr/bin/env bash
# Builds Brenlo and starts it on a sample root data folder of its own: the store tool makes a
# practice list with practices of both kinds (with a data dictionary and as free tables), and
# a registry file, a settings file and a 0600 password file of the sample's own point at it.
# The operator's own registry (~/.wine) and settings (~/.config/Brenlo) are not touched.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash scripts/install-deps.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)" --target Brenlo brenlo_store_tool

sample="$top/.sample"
root="$sample/root"
if [ ! -f "$root/MWDBLIST.ADT" ]; then
  rm -rf "$sample"
  mkdir -p "$sample"
  build/tools/brenlo-store sample "$root" --practices 4 --transactions 5000 \
    --password-file "$sample/password"
fi
bash scripts/write-sample-config.sh "$sample" "$root"

export WINEPREFIX="$sample/wine"
export XDG_CONFIG_HOME="$sample/config"
exec build/src/Brenlo "$@"
