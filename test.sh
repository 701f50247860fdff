#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer, the
# application without them for valgrind, and the web app with Emscripten, runs every test (the
# web app's in headless Chromium, the valgrind ones on the build without sanitizers). The set-up
# shows one line per step (full output in build/logs/); the tests' output shows in full, followed
# by the reason of every test that skipped itself. CTEST_PARALLEL_LEVEL sets how many tests run
# at once (default: one per processor). DOVREL_WERROR=ON (as .ci/run sets it) makes every
# warning an error in each build it configures.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-deps.sh --tests
werror=-DDOVREL_WERROR=${DOVREL_WERROR:-OFF}

build=build/test
# Line tables only (-g1): the sanitizers' reports keep their files and lines, and the folder
# takes a quarter less room (1.25 GB, against 1.7 GB with full debug information).
build_steps test "the tests" "$build" all \
    -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DDOVREL_SANITIZE=ON -DDOVREL_BENCH=OFF \
    "$werror"
# The fuzz targets, built with clang in their own folder.
if command -v clang++ >/dev/null; then
    CXX=clang++ build_steps fuzz "the fuzz targets" build/fuzz dovrel_fuzz \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVREL_SANITIZE=ON -DDOVREL_FUZZ=ON -DDOVREL_BENCH=OFF \
        "$werror"
fi
# The application without sanitizers, for the valgrind tests (label "valgrind").
if command -v valgrind >/dev/null; then
    build_steps valgrind "the application for valgrind" build/valgrind dovrel \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDOVREL_SANITIZE=OFF -DDOVREL_TESTS=OFF -DDOVREL_BENCH=OFF \
        "$werror"
fi
scripts/map-data.sh --small "$build/mapserver/dovrel-mapdata"
# The web app and its service probe, for the browser tests.
if command -v emcmake >/dev/null; then
    build_steps --web web "the web app" build/web all -DCMAKE_BUILD_TYPE=MinSizeRel "$werror"
else
    echo "Emscripten is not installed (Debian package emscripten): the web app is not built."
fi
setup_done
status=0
ctest --test-dir "$build" --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" || status=$?
# A short run of each fuzz target (label "fuzz").
if [ -f build/fuzz/build.ninja ]; then
    ctest --test-dir build/fuzz -L fuzz --output-on-failure -j "${CTEST_PARALLEL_LEVEL:-$(nproc)}" ||
        status=$?
fi

# CTest names skipped tests but not their reasons: each test program's reasons, once each.
log="$build/Testing/Temporary/LastTest.log"
if [ -f "$log" ]; then
    awk '/^[0-9]+\/[0-9]+ Testing: / { program = $3 }
         skipped { print "Skipped in " program ": " $0; skipped = 0 }
         /: Skipped$/ { skipped = 1 }' "$log" | sort -u
fi
exit "$status"
