#!/usr/bin/env bash
# Builds the program and starts it on the virtual installation. Arguments are passed to the program.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/deps.sh"
bash "$here/scripts/build.sh" "$here/build"
bash "$here/scripts/install-virtual-cell.sh" "$@"
exec "$here/build/veltrix3" --adapters virtual "$@"
