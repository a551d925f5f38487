#!/usr/bin/env bash
# Formats the C++ sources with the repository's .clang-format; with --check only reports the files
# that differ and fails if there are any (CI runs it so).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=(-i)
[ "${1:-}" = "--check" ] && mode=(--dry-run -Werror)
find src tests fuzz bench -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.hpp' \) \
  -print0 | sort -z | xargs -0 clang-format --style=file "${mode[@]}"
