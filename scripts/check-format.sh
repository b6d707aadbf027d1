#!/usr/bin/env bash
# Fails when a tracked .h or .cpp file does not follow .clang-format, naming
# the file and the first places that differ. Fix with: clang-format -i FILE
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format)
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  git ls-files -z '*.h' '*.cpp' | xargs -0 -r "$format" --dry-run --Werror
else
  find . \( -path ./build -o -path ./.git \) -prune -o \( -name '*.h' -o -name '*.cpp' \) \
    -type f -print0 | xargs -0 -r "$format" --dry-run --Werror
fi
