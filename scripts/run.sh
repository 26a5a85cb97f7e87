#!/usr/bin/env bash
# Installs what is missing, builds the program folder (no tests or benchmarks) and starts the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
BUILD_TARGET=program bash scripts/build.sh
exec "${BUILD_DIR:-build}/TavinMorvane/TavinMorvane" "$@"
