#!/usr/bin/env bash
# Fetches the Debian source package of pugixml (the version installed for the desktop build) into
# DIR/pugixml once, for the web build, which compiles it with emcc. apt-get runs on a private
# source list under DIR, made from the machine's own apt sources turned into source entries;
# the machine's apt configuration is never changed.
# usage: scripts/pugixml-source.sh DIR
set -euo pipefail
dir=${1:?usage: scripts/pugixml-source.sh DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
[ -f "$dir/pugixml/src/pugixml.cpp" ] && exit 0

version=$(dpkg-query -W -f='${Version}' libpugixml-dev 2>/dev/null || true)
if [ -z "$version" ]; then
    echo "libpugixml-dev is not installed: scripts/install-deps.sh installs it" >&2
    exit 1
fi

apt_dir=$dir/apt
rm -rf "$apt_dir"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# Every binary source entry of the machine as a source entry.
: > "$apt_dir/sources.list"
for list in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$list" ] && sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$list" >> "$apt_dir/sources.list"
done
for sources in /etc/apt/sources.list.d/*.sources; do
    [ -f "$sources" ] && sed 's/^Types:.*/Types: deb-src/' "$sources" > "$apt_dir/sources.list.d/$(basename "$sources")"
done

apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=true"
)
apt-get "${apt_options[@]}" update
rm -rf "$dir/source"
mkdir -p "$dir/source"
(cd "$dir/source" && apt-get "${apt_options[@]}" source "pugixml=$version")
unpacked=$(find "$dir/source" -mindepth 1 -maxdepth 1 -type d -name 'pugixml-*' | head -n 1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/src/pugixml.cpp" ]; then
    echo "the pugixml source package did not unpack into $dir/source" >&2
    exit 1
fi
rm -rf "$dir/pugixml"
mv "$unpacked" "$dir/pugixml"
rm -rf "$dir/source" "$apt_dir"
