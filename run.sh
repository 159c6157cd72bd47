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
if [ "${1:-}" = "--demo" ]; then
  # The demo builds the program with its two stand-ins.
  exec bash scripts/demo.sh
fi
[ -x build-run/src/ui/plover ] || echo "Building Plover (a first build takes a few minutes on two cores)..."
cmake --build build-run -j2 --target plover
home=${PLOVER_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/plover}
mkdir -p "$home"
# Complete the working directory from data/ without replacing what the user
# has there; git's placeholder files stay behind.
(cd data && find . -type d) | while IFS= read -r dir; do mkdir -p "$home/$dir"; done
(cd data && find . -type f ! -name .keep ! -name .gitattributes) | while IFS= read -r file; do
  [ -e "$home/$file" ] || cp "data/$file" "$home/$file"
done
cd "$home"
exec "$src/build-run/src/ui/plover"
