#!/usr/bin/env bash
# Installs the virtual installation's cell characteristics file (data/virtual-cell.csv) as the cell
# file of the configured cell, unless one is already installed there. Takes the program's arguments
# so that "--settings FILE" names the settings file to read.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

settings="${XDG_CONFIG_HOME:-$HOME/.config}/Halvorn Vuvezeriziv Ltd/Veltrix.INI"
while [ $# -gt 0 ]; do
    case "$1" in
    --settings) [ $# -ge 2 ] && settings=$2 && shift ;;
    --settings=*) settings=${1#--settings=} ;;
    esac
    shift
done

# One key of the settings file's "Data" section (keys compared without case, CR LF accepted).
setting() {
    [ -f "$settings" ] || return 0
    awk -v key="$1" '
        { sub(/\r$/, "") }
        /^\[/ { section = tolower($0); next }
        section == "[data]" {
            eq = index($0, "=")
            if (eq > 0 && tolower(substr($0, 1, eq - 1)) == key) { print substr($0, eq + 1); exit }
        }' "$settings"
}

folder=$(setting appsdatapath)
if [ -z "$folder" ]; then
    folder="${XDG_DATA_HOME:-$HOME/.local/share}/Halvorn Vuvezeriziv Ltd/Veltrix3"
fi
folder=${folder%/}
folder=${folder%\\}

serial=$(setting serialno)
serial=$(printf "%s" "$serial" | tr -d "[:space:]")
serial=${serial:-0}
while [ ${#serial} -lt 4 ]; do serial="0$serial"; done

target="$folder/cell$serial.csv"
if [ -e "$target" ]; then
    echo "Cell file already installed: $target"
    exit 0
fi
mkdir -p "$folder"
cp "$here/data/virtual-cell.csv" "$target.tmp.$$"
mv "$target.tmp.$$" "$target"
echo "Installed the virtual cell's characteristics as $target"
