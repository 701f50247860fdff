#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when some are missing.
set -euo pipefail

packages=(
    cmake ninja-build g++ pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev
    libcurl4-openssl-dev libssl-dev libsqlite3-dev libpugixml-dev libcairo2-dev
    libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
    fonts-dejavu-core xvfb xdotool
    clang libclang-rt-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
if [ "$(id -u)" -ne 0 ]; then
    echo "Installing ${missing[*]} with sudo (needs your password)." >&2
    sudo=(sudo)
else
    echo "Installing ${missing[*]}." >&2
fi
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
