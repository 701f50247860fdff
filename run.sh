#!/usr/bin/env bash
# Installs what is missing, builds and starts the application: in a window when there is a
# display, otherwise the demo scenario headless with its screenshots in build/demo-screenshots.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/release
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DDOVREL_TESTS=OFF -DDOVREL_BENCH=OFF
fi
cmake --build "$build" --target dovrel
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/src/app/dovrel" --scenario resources/scenarios/demo.txt \
        --screenshots build/demo-screenshots
fi
exec "$build/src/app/dovrel" "$@"
