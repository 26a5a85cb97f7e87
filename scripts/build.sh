#!/usr/bin/env bash
# Configures and builds into build/ (the program folder is build/TavinMorvane/).
# BUILD_TARGET=program builds only the program folder (executable, modules, assets); the default
# builds everything, tests and benchmarks included.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-build}
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=${BUILD_TYPE:-RelWithDebInfo} "$@"
cmake --build "$BUILD_DIR" --target "${BUILD_TARGET:-all}" -j "$(nproc)"
