#!/usr/bin/env bash
# Plays a scenario headless under valgrind's leak checker, with its maps from the local map
# service on loopback: fails on a definite leak or a memory error, exits 77 (skipped) saying why
# when valgrind or the build without sanitizers is missing.
#   valgrind-scenario.sh DOVREL MAPD SCENARIO
set -uo pipefail
dovrel=$1 mapd=$2 scenario=$3

skip() {
    echo "valgrind $(basename "$scenario"): Skipped"
    echo "$1"
    exit 77
}
command -v valgrind >/dev/null || skip "needs valgrind (Debian package valgrind)"
[ -x "$dovrel" ] || skip "needs the build without sanitizers ($dovrel), which ./test.sh makes"

work=$(mktemp -d)
trap 'kill "${MAPD_PID:-}" 2>/dev/null; rm -rf "$work"' EXIT
# A key of this run only, handed over in the environment.
key=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
coproc MAPD { DOVREL_MAPD_KEY=$key exec "$mapd" --port 0 2>"$work/mapd.log"; }
if ! read -r line <&"${MAPD[0]}"; then
    echo "the map service did not start:"
    tail -n 5 "$work/mapd.log"
    exit 1
fi
export DOVREL_STATICMAP_ENDPOINT=${line##* }
for k in FR ES EN FALLBACK; do export "DOVREL_MAPS_KEY_$k=$key"; done
export DOVREL_PREFS=$work/prefs.sqlite DOVREL_VERSION_ENDPOINT=http://127.0.0.1:9

valgrind --leak-check=full --errors-for-leak-kinds=definite --error-exitcode=1 \
    "$dovrel" --scenario "$scenario" --screenshots "$work/shots"
