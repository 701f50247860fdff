#!/usr/bin/env bash
# Fetches the Debian source package of an installed library (the version installed for the
# desktop build) into DIR/NAME once, for the web build, which compiles it with emcc. apt-get runs
# on a private source list under DIR, made from the machine's own apt sources turned into source
# entries; the machine's apt configuration is never changed.
# usage: scripts/debian-source.sh DIR NAME PACKAGE FILE
#   NAME: the folder made under DIR; PACKAGE: the installed binary package (libpugixml-dev);
#   FILE: a file, relative to the source's top, whose presence means the source is there.
set -euo pipefail
usage="usage: scripts/debian-source.sh DIR NAME PACKAGE FILE"
dir=${1:?$usage}
name=${2:?$usage}
package=${3:?$usage}
check=${4:?$usage}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
[ -f "$dir/$name/$check" ] && exit 0

version=$(dpkg-query -W -f='${source:Version}' "$package" 2>/dev/null || true)
source_package=$(dpkg-query -W -f='${source:Package}' "$package" 2>/dev/null || true)
if [ -z "$version" ] || [ -z "$source_package" ]; then
    echo "$package is not installed: scripts/install-deps.sh installs it" >&2
    exit 1
fi

apt_dir=$dir/apt-$name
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
unpack=$dir/source-$name
rm -rf "$unpack"
mkdir -p "$unpack"
(cd "$unpack" && apt-get "${apt_options[@]}" source "$source_package=$version")
unpacked=$(find "$unpack" -mindepth 1 -maxdepth 1 -type d -name "$source_package-*" | head -n 1)
if [ -z "$unpacked" ] || [ ! -f "$unpacked/$check" ]; then
    echo "the $source_package source package did not unpack into $unpack" >&2
    exit 1
fi
rm -rf "${dir:?}/$name"
mv "$unpacked" "$dir/$name"
rm -rf "$unpack" "$apt_dir"
