#!/usr/bin/env bash
# Installs what is missing, builds and starts the application.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/release
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOVREL_TESTS=OFF -DDOVREL_BENCH=OFF
fi
cmake --build "$build" --target dovrel
exec "$build/src/app/dovrel" "$@"
