#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh

build=build/test
if [ ! -f "$build/build.ninja" ]; then
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDOVREL_SANITIZE=ON -DDOVREL_BENCH=OFF
fi
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"

# The fuzz targets, built with clang in their own folder: a short run of each (label "fuzz").
if command -v clang++ >/dev/null; then
    [ -f build/fuzz/build.ninja ] || CXX=clang++ cmake -S . -B build/fuzz -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVREL_SANITIZE=ON -DDOVREL_FUZZ=ON -DDOVREL_BENCH=OFF
    cmake --build build/fuzz --target dovrel_fuzz
    ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "$(nproc)"
fi
