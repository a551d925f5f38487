#!/usr/bin/env bash
# Installs the build given into a scratch folder under /usr and checks what lands there: the
# program, the drop-in library in the program's own folder (never where the loader looks), the
# desktop entry, icon and metainfo (validated when the validators are there), and the man page
# made from the program's --help.
set -euo pipefail
build=$1
source=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null
prefix=$root/usr
id=example.halvorn.veltrix3

[ -x "$prefix/bin/veltrix3" ] || fail "no program in bin/"
[ "$("$prefix/bin/veltrix3" --version)" = "2.80g" ] || fail "the installed program does not start"

# The drop-in library: only in the program's own folder.
libs=$(cd "$root" && find . -name 'libUsbI2cIo.so*')
[ "$(echo "$libs" | wc -l)" -eq 1 ] || fail "one libUsbI2cIo.so expected, found: $libs"
case "$libs" in
./usr/lib/veltrix3/libUsbI2cIo.so | ./usr/lib/*-linux-gnu/veltrix3/libUsbI2cIo.so) ;;
*) fail "libUsbI2cIo.so outside the program's own folder: $libs" ;;
esac
# Nothing points the loader at that folder: the program keeps no search path of its own, so the
# default adapters are the system's libUsbI2cIo.so or none.
if readelf -d "$prefix/bin/veltrix3" | grep -Eq 'RPATH|RUNPATH'; then
    fail "the installed program carries a library search path"
fi
results=$root/results
mkdir "$results"
set +e
message=$(env -u LD_LIBRARY_PATH "$prefix/bin/veltrix3" run --setup "$source/tests/data/golden.STP" \
    --results "$results/x.RF" --settings "$root/Veltrix.INI" 2>&1)
status=$?
set -e
[ "$status" -eq 2 ] && [[ "$message" == *"cannot load libUsbI2cIo.so"* ]] ||
    fail "without the system's adapter library the default run must not start ($status): $message"

desktop=$prefix/share/applications/$id.desktop
metainfo=$prefix/share/metainfo/$id.metainfo.xml
icon=$prefix/share/icons/hicolor/scalable/apps/$id.svg
for f in "$desktop" "$metainfo" "$icon" "$prefix/share/veltrix3/virtual-cell.csv" \
    "$prefix/share/doc/veltrix3/copyright"; do
    [ -s "$f" ] || fail "missing: ${f#"$root"}"
done
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry names another icon"
grep -q "<svg" "$icon" || fail "the icon is no SVG"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" || fail "desktop entry not valid"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >/dev/null || fail "metainfo not valid"
fi

# The man page lists every option the program's help lists.
page=$prefix/share/man/man1/veltrix3.1.gz
[ -s "$page" ] || fail "no man page"
text=$(gzip -dc "$page")
for option in $("$prefix/bin/veltrix3" --help | grep -Eo -- '--[a-z-]+' | sort -u); do
    [[ "$text" == *"${option//-/\\-}"* ]] || fail "the man page lacks $option"
done
# The files it names by their full paths are where this install put them.
for path in $(echo "$text" | sed -n 's/^\.I \(\/[^ ]*\)$/\1/p'); do
    [ -e "$root$path" ] || fail "the man page names $path, which was not installed"
done
[[ "$text" != *VELTRIXINSTALLPREFIX* ]] || fail "the man page keeps the prefix stand-in"
echo "installed and checked: $(cd "$root" && find . -type f | wc -l) files"
