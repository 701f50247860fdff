#!/bin/sh
# A second dovrel-mapd on the port of a running one stops at once with one line naming the port
# (it used to start and share the port).
# usage: port-in-use.sh DOVREL-MAPD DOVREL-MAPDATA LAND.geo.json WORKDIR
set -eu
mapd=$1 mapdata=$2 land=$3 work=$4

rm -rf "$work"
mkdir -p "$work/map-data"
"$mapdata" geojson "$land" "$work/map-data/world-110m.dmap" > "$work/mapdata.log" 2>&1 ||
    { cat "$work/mapdata.log"; exit 1; }
fifo=$work/mapd.out
mkfifo "$fifo"
"$mapd" --port 0 --key k --data "$work/map-data" > "$fifo" 2> "$work/first.log" &
first=$!
trap 'kill "$first" 2>/dev/null || true' EXIT
read -r line < "$fifo" || { echo "the first service did not start:"; cat "$work/first.log"; exit 1; }
port=${line##*:}

# Bounded: a second service that shares the port serves on and never ends by itself.
status=0
timeout 20 "$mapd" --port "$port" --key k --data "$work/map-data" > "$work/second.out" 2> "$work/second.log" ||
    status=$?
expected="dovrel-mapd: cannot listen on 127.0.0.1:$port: Address already in use"
if [ "$status" -ne 2 ] || [ "$(cat "$work/second.log")" != "$expected" ] || [ -s "$work/second.out" ]; then
    echo "the second service (exit $status) said:"
    cat "$work/second.out" "$work/second.log"
    exit 1
fi
echo "1 passed, 0 failed"
