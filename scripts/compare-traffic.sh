#!/usr/bin/env bash
# Shows how the traffic of whole headless runs differs between REVISION and the work tree: both
# are built (only the program, and the test that makes the runs), the runs of
# tests/app/traffic_log_test.cpp are made by each, and the logs, with the machine and wall-clock parts
# taken out, are compared line by line. OLD_BINARY=path skips building REVISION and uses that program.
#   bash scripts/compare-traffic.sh REVISION
set -euo pipefail
rev=${1:?usage: compare-traffic.sh REVISION}
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'git -C "$here" worktree remove --force "$work/old" >/dev/null 2>&1 || true; rm -rf "$work"' EXIT

cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$here/build" -j"$(nproc)" --target veltrix3 app_traffic_log_test >/dev/null
mkdir -p "$work/new"
TEST_TMPDIR="$work/new" QT_QPA_PLATFORM=offscreen VELTRIX_UPDATE_TRAFFIC=0 \
  "$here/build/tests/app/app_traffic_log_test" >/dev/null || true
runs="$work/new/traffic_log"

if [ -n "${OLD_BINARY:-}" ]; then
  old_binary=$OLD_BINARY
else
  git -C "$here" worktree add --detach "$work/old" "$rev" >/dev/null
  cmake -S "$work/old" -B "$work/old-build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVELTRIX_BENCH=OFF \
    >/dev/null
  cmake --build "$work/old-build" -j"$(nproc)" --target veltrix3 >/dev/null
  old_binary="$work/old-build/veltrix3"
fi

normalise() {
  awk '/^OS : /{print "OS : *"; next}
       /^Ph[1-9]/{begun=1}
       !begun && /^Ph0 [0-9]+;[0-9][0-9]\.[0-9][0-9][0-9] ;/{sub(/^Ph0 [0-9]+;[0-9][0-9]\.[0-9][0-9][0-9] ;/, "Ph0 --;--.--- ;")}
       {print}' "$1"
}

status=0
while IFS=$'\t' read -r name args; do
  IFS=$'\t' read -r -a argv <<<"$args"
  log=""
  for ((i = 0; i < ${#argv[@]}; i++)); do
    [ "${argv[$i]}" = "--log" ] && { argv[$((i + 1))]="$work/$name.old.log"; log="$work/$name.old.log"; }
  done
  rm -f "$log"
  printf '[Data]\r\nserialno=1\r\nappsdatapath=%s\r\n' "$runs" >"$runs/Veltrix.INI"
  "$old_binary" "${argv[@]}" >/dev/null 2>&1 || true
  if diff -u <(normalise "$log") "$runs/$name.normalised.log" >"$work/$name.diff"; then
    echo "$name: identical"
  else
    echo "$name: differs ($(grep -c '^[-+][^-+]' "$work/$name.diff") lines)"
    head -40 "$work/$name.diff"
    status=1
  fi
done <"$runs/commands.txt"
exit $status
