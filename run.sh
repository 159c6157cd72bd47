#!/usr/bin/env bash
# Installs what is missing, builds Plover, stages its working directory from
# data/ (kept between runs: settings, tile cache and history survive) and starts it.
# With --demo it starts the demonstration instead (scripts/demo.sh): a simulated
# modem and tracker and a local tile server, in a separate working directory.
set -euo pipefail
cd "$(dirname "$0")"
src=$PWD
bash scripts/install-deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOVER_TESTS=OFF >/dev/null
cmake --build build-run -j2
if [ "${1:-}" = "--demo" ]; then
  exec bash scripts/demo.sh
fi
home=${PLOVER_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/plover}
mkdir -p "$home"
cp -rn "$src/data/." "$home/"
cd "$home"
exec "$src/build-run/src/ui/plover"
