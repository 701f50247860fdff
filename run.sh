#!/usr/bin/env bash
# Installs what is missing, builds and starts the application: in a window when there is a
# display, otherwise the demo scenario headless with its screenshots in build/demo-screenshots.
# With no static-map key set, the local map service runs beside it on loopback and the
# application asks it for its maps. The set-up shows one line per step; the full output is in
# build/logs/.
#
#   ./run.sh --web [--port N] [--listen ADDR] [--tls CERT KEY]
# builds the web app and serves it with its maps from the local map service, on
# http://127.0.0.1:8080 by default; --listen and --tls serve it to a phone on the local network
# over HTTPS (README.md says how to make a certificate).
#
#   ./run.sh [--web ...] --tiles osm|URL_TEMPLATE [--tiles-attribution TEXT] | --mbtiles FILE
# gives the local map service street tiles (the OpenStreetMap ones, another source, or a pack made
# by dovrel-mapd pack); without them it draws its own land map and asks nothing of anyone.
set -euo pipefail
cd "$(dirname "$0")"

tiles=()
rest=()
while [ $# -gt 0 ]; do
    case "$1" in
    --tiles | --tiles-attribution | --mbtiles) tiles+=("$1" "${2:?$1 needs a value}"); shift 2 ;;
    *) rest+=("$1"); shift ;;
    esac
done
set -- "${rest[@]}"

web=0
serve=()
if [ "${1:-}" = "--web" ]; then
    web=1
    shift
    port=8080
    while [ $# -gt 0 ]; do
        case "$1" in
        --port) port=${2:?--port needs a number}; shift 2 ;;
        --listen) serve+=(--listen "${2:?--listen needs an address}"); shift 2 ;;
        --tls) serve+=(--tls "${2:?--tls needs CERT and KEY}" "${3:?--tls needs CERT and KEY}"); shift 3 ;;
        *) echo "usage: ./run.sh --web [--port N] [--listen ADDR] [--tls CERT KEY] [--tiles SOURCE | --mbtiles FILE]" >&2; exit 2 ;;
        esac
    done
    serve+=(--port "$port")
fi

if [ $web -eq 1 ]; then
    source scripts/install-deps.sh --web
else
    source scripts/install-deps.sh --build
fi

if [ $web -eq 1 ]; then
    build=build/release
    build_steps mapserver "the map service" "$build" mapserver_programs \
        -DCMAKE_BUILD_TYPE=Release -DDOVREL_TESTS=OFF -DDOVREL_BENCH=OFF
    scripts/map-data.sh "$build/mapserver/dovrel-mapdata"
    build_steps --web web "the web app" build/web site -DCMAKE_BUILD_TYPE=MinSizeRel
    setup_done
    echo "The web app is in build/web/site; open the address below (Ctrl+C stops the service)."
    exec "$build/mapserver/dovrel-mapd" --web build/web/site "${serve[@]}" "${tiles[@]}"
fi

build=build/release
build_steps release "the application" "$build" dovrel \
    -DCMAKE_BUILD_TYPE=Release -DDOVREL_TESTS=OFF -DDOVREL_BENCH=OFF
build_steps mapserver "the map service" "$build" mapserver_programs
scripts/map-data.sh "$build/mapserver/dovrel-mapdata"
setup_done

args=("$@")
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    args=(--scenario resources/scenarios/demo.txt --screenshots build/demo-screenshots)
fi

keys="${DOVREL_MAPS_KEY_FR:-}${DOVREL_MAPS_KEY_ES:-}${DOVREL_MAPS_KEY_EN:-}${DOVREL_MAPS_KEY_FALLBACK:-}"
if [ -z "$keys" ] && [ -z "${DOVREL_STATICMAP_ENDPOINT:-}" ]; then
    # A key of this run only, handed over in the environment, never on a command line.
    DOVREL_MAPD_KEY=$(od -An -N16 -tx1 /dev/urandom | tr -d ' \n')
    export DOVREL_MAPD_KEY
    mkdir -p build/logs
    coproc MAPD { exec "$build/mapserver/dovrel-mapd" --port 0 "${tiles[@]}" 2>build/logs/mapd.log; }
    trap 'kill "${MAPD_PID:-}" 2>/dev/null || true' EXIT
    read -r line <&"${MAPD[0]}" || { echo "The map service did not start:" >&2; tail -n 5 build/logs/mapd.log >&2; exit 1; }
    export DOVREL_STATICMAP_ENDPOINT=${line##* }
    for k in FR ES EN FALLBACK; do export "DOVREL_MAPS_KEY_$k=$DOVREL_MAPD_KEY"; done
    unset DOVREL_MAPD_KEY
    echo "Maps from the local map service at $DOVREL_STATICMAP_ENDPOINT"
    "$build/src/app/dovrel" "${args[@]}"
    exit $?
fi
if [ ${#tiles[@]} -gt 0 ]; then
    echo "${tiles[0]} is for the local map service; with a static-map key or endpoint set, the maps come from that service." >&2
fi
exec "$build/src/app/dovrel" "${args[@]}"
