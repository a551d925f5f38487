#!/usr/bin/env bash
# Builds the fuzz targets with clang into the folder given (default build-fuzz/) and runs each for a
# few seconds (VELTRIX_FUZZ_SECONDS, default 5) on a copy of its seed corpus: enough to catch a
# target that no longer builds or a reader that fails on its own seeds. A failing input is kept in
# <folder>/artifacts/.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$here/build-fuzz}
shift || true
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
seconds=${VELTRIX_FUZZ_SECONDS:-5}

targets=()
for source in "$here"/fuzz/*_fuzz.cpp; do
  targets+=("$(basename "$source" .cpp)")
done

CC=clang CXX=clang++ cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRIX_FUZZ=ON \
  -DVELTRIX_GUI=OFF -DVELTRIX_TESTS=OFF -DVELTRIX_BENCH=OFF "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$dir/artifacts"
for target in "${targets[@]}"; do
  mkdir -p "$work/$target"
  [ -d "$here/fuzz/corpus/$target" ] && cp -r "$here/fuzz/corpus/$target/." "$work/$target/"
  echo "fuzz: $target for ${seconds} s"
  if ! (cd "$work" && "$dir/fuzz/$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
          -print_final_stats=0 -artifact_prefix="$dir/artifacts/$target-" "$work/$target" \
          >"$work/$target.log" 2>&1); then
    tail -n 40 "$work/$target.log"
    echo "fuzz: $target failed; the input is in $dir/artifacts/" >&2
    exit 1
  fi
done
