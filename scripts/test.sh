#!/usr/bin/env bash
# Builds and runs the whole test suite. Under CI (CI=true) warnings in the project's code are errors,
# the formatting is checked first, the suite runs a second time built with AddressSanitizer and
# UndefinedBehaviorSanitizer, and the fuzz targets are built with clang and run briefly.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
ci=false
[ "${CI:-}" = "true" ] && ci=true
bash "$here/scripts/deps.sh"
# No identifier carries a control number: the controls' names live in the windows' tables.
python3 "$here/scripts/check-names.py"
export QT_QPA_PLATFORM=offscreen
strict=()
if $ci; then
  strict=(-DVELTRIX_WERROR=ON)
  # Seconds, and it fails before any build when a file is not formatted.
  bash "$here/scripts/format.sh" --check
fi
# Seconds too: no two folders may include each other, and no core file a window.
python3 "$here/scripts/check-includes.py"
bash "$here/scripts/build.sh" "$here/build" "${strict[@]}"
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)")
if $ci || [ "${VELTRIX_SANITIZE:-}" = "1" ]; then
  bash "$here/scripts/build.sh" "$here/build-asan" -DVELTRIX_SANITIZE=ON -DVELTRIX_BENCH=OFF \
    "${strict[@]}"
  (cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp" ctest --output-on-failure -j"$(nproc)")
fi
if $ci; then
  bash "$here/scripts/fuzz-smoke.sh" "$here/build-fuzz" "${strict[@]}"
fi
