#!/usr/bin/env bash
# Installs what is missing, builds and starts the application: in a window when there is a
# display, otherwise the demo scenario headless with its screenshots in build/demo-screenshots.
# The set-up shows one line per step; the full output is in build/logs/.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh

build=build/release
build_steps release "the application" "$build" dovrel \
    -DCMAKE_BUILD_TYPE=Release -DDOVREL_TESTS=OFF -DDOVREL_BENCH=OFF
setup_done
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    exec "$build/src/app/dovrel" --scenario resources/scenarios/demo.txt \
        --screenshots build/demo-screenshots
fi
exec "$build/src/app/dovrel" "$@"
