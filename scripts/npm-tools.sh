#!/usr/bin/env bash
# Installs the browser tests' driver from the npm registry into build/npm-tools (version pinned
# here), once: puppeteer-core, which drives the system's Chromium and never downloads a browser.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(puppeteer-core@25.16.0)
npm_dir=build/npm-tools
mkdir -p "$npm_dir" build/logs

missing=()
for p in "${packages[@]}"; do
    name=${p%@*}
    [ -f "$npm_dir/node_modules/$name/package.json" ] || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

source scripts/steps.sh
step npm-tools "Installing ${#missing[@]} npm packages for the browser tests (${missing[*]})..." \
    env PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$npm_dir" --no-audit --no-fund --no-save \
    "${packages[@]}"
