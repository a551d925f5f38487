#!/usr/bin/env bash
# Packs the build given with `cpack -G DEB` into a scratch folder and checks the package the way
# a Debian system takes it: every file under /usr whatever prefix the build was configured with,
# and the full paths the man page names are the paths the package puts its files at.
# Exits 77 (skipped) where the Debian package tools are missing.
set -euo pipefail
build=$1
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || {
        echo "SKIP: no $tool"
        exit 77
    }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    fail "cpack failed: $(tail -5 "$work/cpack.log")"
debs=("$work"/out/*.deb)
[ "${#debs[@]}" -eq 1 ] && [ -f "${debs[0]}" ] || fail "one package expected: ${debs[*]}"
deb=${debs[0]}

# Every file and folder of the package lies under /usr.
files=$(dpkg-deb -c "$deb" | awk '{print $6}')
[ -n "$files" ] || fail "an empty package"
outside=$(echo "$files" | grep -Ev '^\./(usr/.*)?$' || true)
[ -z "$outside" ] || fail "outside /usr: $outside"
local_files=$(echo "$files" | grep '^\./usr/local' || true)
[ -z "$local_files" ] || fail "under /usr/local: $local_files"
for f in ./usr/bin/veltrix3 ./usr/share/man/man1/veltrix3.1.gz \
    ./usr/share/applications/example.halvorn.veltrix3.desktop \
    ./usr/share/veltrix3/virtual-cell.csv; do
    echo "$files" | grep -qx -- "$f" || fail "the package lacks $f"
done

# The test archive's SQLite driver is a Qt plugin no binary links: the package depends on it, as
# on the libraries dpkg-shlibdeps found.
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends" | grep -q 'libqt6sql6-sqlite' || fail "the package does not depend on libqt6sql6-sqlite: $depends"
echo "$depends" | grep -q 'libqt6sql6' || fail "the package does not depend on libqt6sql6: $depends"

# The files the man page names by their full paths are in the package, at those paths.
dpkg-deb -x "$deb" "$work/root"
page=$(gzip -dc "$work/root/usr/share/man/man1/veltrix3.1.gz")
named=$(echo "$page" | sed -n 's/^\.I \(\/[^ ]*\)$/\1/p')
[ -n "$named" ] || fail "the man page names no installed file"
for path in $named; do
    [ -e "$work/root$path" ] || fail "the man page names $path, which the package does not hold"
done
[[ "$page" != *VELTRIXINSTALLPREFIX* ]] || fail "the man page keeps the prefix stand-in"
[[ "$page" != */usr/local/* ]] || fail "the man page names /usr/local"

# The desktop entry starts the program by name, which /usr/bin serves.
grep -qx 'Exec=veltrix3' "$work/root/usr/share/applications/example.halvorn.veltrix3.desktop" ||
    fail "the desktop entry starts the program by another path"
echo "packed and checked: $(basename "$deb"), $(echo "$files" | wc -l) entries"
