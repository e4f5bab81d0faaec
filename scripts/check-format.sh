#!/usr/bin/env bash
# Fails when a C++ source or header of the project is not formatted as .clang-format says.
# Run from anywhere; it checks the files git tracks (every .cpp and .h outside build folders
# where the tree is not a git checkout).
set -euo pipefail
cd "$(dirname "$0")/.."
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files '*.cpp' '*.h')
else
  mapfile -t files < <(find platform src tools tests bench -name '*.cpp' -o -name '*.h' | sort)
fi
clang-format --dry-run --Werror "${files[@]}"
echo "every source is formatted as .clang-format says (${#files[@]} files)"
