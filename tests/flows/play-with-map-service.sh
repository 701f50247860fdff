#!/bin/sh
# Plays a scenario with the application as a user runs it, against the local map service on
# loopback drawing the map service tests' land, on a preference file of its own; then checks the
# map service's log for every pattern given (grep -E), one request line matching each.
# With PUBLISHED_VERSION set, the service also publishes that version at the version endpoint;
# SCREEN_SIZE (WxH) sets the screen's size.
# usage: play-with-map-service.sh DOVREL DOVREL-MAPD DOVREL-MAPDATA LAND.geo.json SCENARIO WORKDIR [PATTERN...]
set -eu
dovrel=$1 mapd=$2 mapdata=$3 land=$4 scenario=$5 work=$6
shift 6

rm -rf "$work"
mkdir -p "$work/map-data"
"$mapdata" geojson "$land" "$work/map-data/world-110m.dmap" > "$work/mapdata.log" 2>&1 ||
    { cat "$work/mapdata.log"; exit 1; }

# A key of this run only, handed over in the environment.
DOVREL_MAPD_KEY=journey-$$
export DOVREL_MAPD_KEY
fifo=$work/mapd.out
mkfifo "$fifo"
site=
if [ -n "${PUBLISHED_VERSION:-}" ]; then
    mkdir -p "$work/site/dovrel/version/android"
    printf '%s' "$PUBLISHED_VERSION" > "$work/site/dovrel/version/android/index.html"
    site="--web $work/site"
fi
# shellcheck disable=SC2086 # $site is empty or two words
"$mapd" --port 0 --data "$work/map-data" $site > "$fifo" 2> "$work/mapd.log" &
mapd_pid=$!
trap 'kill "$mapd_pid" 2>/dev/null || true' EXIT
read -r line < "$fifo" || { echo "the map service did not start:"; cat "$work/mapd.log"; exit 1; }

status=0
endpoint=${line##* }
[ -z "$site" ] || { DOVREL_VERSION_ENDPOINT=$endpoint; export DOVREL_VERSION_ENDPOINT; }
DOVREL_STATICMAP_ENDPOINT=$endpoint DOVREL_PREFS=$work/prefs.sqlite \
    DOVREL_MAPS_KEY_FR=$DOVREL_MAPD_KEY DOVREL_MAPS_KEY_ES=$DOVREL_MAPD_KEY \
    DOVREL_MAPS_KEY_EN=$DOVREL_MAPD_KEY DOVREL_MAPS_KEY_FALLBACK=$DOVREL_MAPD_KEY \
    "$dovrel" --scenario "$scenario" --screenshots "$work/screenshots" \
    ${SCREEN_SIZE:+--size "$SCREEN_SIZE"} || status=$?
kill "$mapd_pid"
wait "$mapd_pid" || true
trap - EXIT
[ $status -eq 0 ] || exit $status

for pattern in "$@"; do
    if ! grep -Eq "$pattern" "$work/mapd.log"; then
        echo "no map request matches '$pattern'; the map service's log:"
        cat "$work/mapd.log"
        exit 1
    fi
done
