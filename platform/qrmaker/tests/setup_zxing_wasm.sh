#!/bin/sh
# Installs the WebAssembly QR Code reader (npm package zxing-wasm, a pinned
# version) into the folder given, from the npm registry with the machine's
# Node.js and npm; nothing is done when that version is already there. The
# reader script hands the package's own .wasm file to it, so nothing is
# downloaded when symbols are read.
set -eu
dir=$1
version=3.1.8
installed="$dir/node_modules/zxing-wasm/package.json"
if [ -f "$installed" ] && grep -q "\"version\": \"$version\"" "$installed" &&
  [ -f "$dir/node_modules/zxing-wasm/dist/reader/zxing_reader.wasm" ]; then
  exit 0
fi
command -v node >/dev/null || { echo "setup: node is missing" >&2; exit 1; }
command -v npm >/dev/null || { echo "setup: npm is missing" >&2; exit 1; }
mkdir -p "$dir"
cd "$dir"
[ -f package.json ] || printf '{ "private": true }\n' >package.json
npm install --no-audit --no-fund --ignore-scripts --save-exact "zxing-wasm@$version"
test -f "$installed"
