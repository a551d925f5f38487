#!/usr/bin/env bash
# Installs what building, testing and running need, on Debian, only when something is missing.
# poppler-utils: the report tests read the printed PDF files back (pdftotext, pdfinfo, pdftoppm).
# help2man: the build writes the man page from the program's --help. desktop-file-utils, appstream:
# the install test validates the desktop entry and the metainfo file. libcups2-dev: printing on a
# queue goes through libcups; cups, cups-client and printer-driver-cups-pdf: the printing test runs
# a CUPS server of its own with a cups-pdf queue.
# Under CI (CI=true) also what the format check and the fuzz build need: clang-format, and clang
# with its sanitizer and libFuzzer runtimes.
set -euo pipefail
packages=(build-essential cmake pkg-config qt6-base-dev qt6-base-dev-tools libqt6printsupport6
          qt6-svg-dev libgl-dev libjpeg-dev googletest libgtest-dev libgmock-dev libbenchmark-dev
          fonts-liberation xvfb xauth poppler-utils help2man desktop-file-utils appstream python3
          libqt6sql6-sqlite sqlite3 libcups2-dev cups cups-client printer-driver-cups-pdf)
if [ "${CI:-}" = "true" ]; then
  packages+=(clang-format clang libclang-rt-dev)
fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
