#!/usr/bin/env bash
# Builds and runs the whole test suite; under CI also a second time built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh"
export QT_QPA_PLATFORM=offscreen
bash "$here/scripts/build.sh" "$here/build"
(cd "$here/build" && ctest --output-on-failure -j"$(nproc)")
if [ "${CI:-}" = "true" ] || [ "${VELTRIX_SANITIZE:-}" = "1" ]; then
  bash "$here/scripts/build.sh" "$here/build-asan" -DVELTRIX_SANITIZE=ON -DVELTRIX_BENCH=OFF
  (cd "$here/build-asan" && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
     LSAN_OPTIONS="suppressions=$here/scripts/lsan.supp" ctest --output-on-failure -j"$(nproc)")
fi
