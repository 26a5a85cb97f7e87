#!/usr/bin/env bash
# Installs what is missing, builds and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
exe=build/TavinMorvane/TavinMorvane
if [ -x "$exe" ]; then
  exec "$exe" "$@"
fi
echo "The program folder is built in build/TavinMorvane/; the main window is not there yet."
