#!/usr/bin/env bash
# Plover without a phone and without the internet: builds Plover and its two
# stand-ins (a simulated GSM modem with a tracker that reports every 20 s, and a
# local tile server), stages a separate demo working directory and starts
# Plover in it. Both stand-ins stop when Plover exits. Besides the original
# request forms, the server lists offer the tile server as a URL template
# source and an offline MBTiles file made here by plover-make-mbtiles.
#
# Called by "./run.sh --demo"; can be run on its own as well.
#   PLOVER_DEMO_HOME  demo folder (default ${XDG_DATA_HOME:-~/.local/share}/plover-demo, kept between runs)
#   PLOVER_BUILD_DIR  use the programs already built there instead of building build-run/
#   PLOVER_BIN        the program to start (default: plover of the build)
#   PLOVER_DEMO_PORT  first tile server port to try (default 8088)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

tracker_number=+79161234567
com_port=4
report_every=20

if [ -n "${PLOVER_BUILD_DIR:-}" ]; then
  build=$PLOVER_BUILD_DIR
else
  build=$src/build-run
  [ -f "$build/build.ninja" ] ||
    cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DPLOVER_TESTS=OFF >/dev/null
  cmake --build "$build" -j2 --target plover plover-modem-sim plover-tile-server plover-make-options \
    plover-make-mbtiles
fi
program=${PLOVER_BIN:-$build/src/ui/plover}
modem_sim=$build/tools/modem_sim/plover-modem-sim
tile_server=$build/tools/tile_server/plover-tile-server
make_options=$build/tools/make_options/plover-make-options
make_mbtiles=$build/tools/make_mbtiles/plover-make-mbtiles
for tool in "$program" "$modem_sim" "$tile_server" "$make_options" "$make_mbtiles"; do
  [ -x "$tool" ] || { echo "demo: $tool is missing; build it first" >&2; exit 1; }
done

demo=${PLOVER_DEMO_HOME:-${XDG_DATA_HOME:-$HOME/.local/share}/plover-demo}
mkdir -p "$demo"
# Complete the folder from data/ without replacing what an earlier demo left
# (settings, cache, history, the SMS log).
(cd data && find . -type d) | while IFS= read -r dir; do mkdir -p "$demo/$dir"; done
# The demo writes its own settings below, so the installation's defaults are left out.
(cd data && find . -type f ! -name .keep ! -name .gitattributes ! -name options.dat) | while IFS= read -r file; do
  [ -e "$demo/$file" ] || cp "data/$file" "$demo/$file"
done
# Settings that make the demo work at once: the tracker's number, port 4, the
# first server of each list, the satellite layer. Written once; later the
# program keeps them up to date itself.
[ -e "$demo/options.dat" ] || "$make_options" "$demo/options.dat" --tracker-phone "$tracker_number" --com-port "$com_port"
# The last position: the centre of Moscow, where the simulated tracker drives.
# Six CR LF lines in code page 1251; the hemisphere letters are "С" and "В".
[ -e "$demo/koord.dat" ] ||
  printf '55.753428\r\n037.612686\r\n!99.999999;1;0\r\n!999.999999;1;0\r\n\xd1\r\n\xc2\r\n' >"$demo/koord.dat"

pids=()
stop_tools() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
}
trap 'exit 130' INT
trap 'exit 143' TERM

logs=$(mktemp -d)
trap 'stop_tools; rm -rf "$logs"' EXIT

# Waits until the log of process $1 holds a line starting with $3 (echoes that
# line) or the process has ended (fails).
await_line() {
  local pid=$1 log=$2 word=$3 line
  for _ in $(seq 200); do
    line=$(grep -m1 "^$word" "$log" 2>/dev/null || true)
    if [ -n "$line" ]; then echo "$line"; return 0; fi
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# The tile server: 8088 unless taken, then the next free port.
port=${PLOVER_DEMO_PORT:-8088}
for attempt in $(seq 20); do
  "$tile_server" --port "$port" >"$logs/tiles" 2>&1 &
  pid=$!
  if line=$(await_line "$pid" "$logs/tiles" listening); then
    pids+=("$pid")
    port=${line#listening }
    break
  fi
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  [ "$attempt" -lt 20 ] || { cat "$logs/tiles" >&2; echo "demo: the tile server did not start" >&2; exit 1; }
  port=$((port + 1))
done
# The offline map around the tracker's streets, levels 15-18; made once.
[ -e "$demo/demo.mbtiles" ] || "$make_mbtiles" "$demo/demo.mbtiles" >/dev/null
# The original forms stay first, where the demo's settings point; then the same
# server as a template source, and (street layer) the offline file. Code page
# 1251 and CR LF like every list; \xa9 is the copyright sign.
credit='\xa9 Plover demo tiles'
printf "http://127.0.0.1:%s/sat/\r\nDemo template|http://127.0.0.1:%s/{z}/{x}/{y}.jpg|$credit\r\n" \
  "$port" "$port" >"$demo/GoogleServers.txt"
printf "http://127.0.0.1:%s/map/\r\nDemo template|http://127.0.0.1:%s/{z}/{x}/{y}.png|$credit\r\n" \
  "$port" "$port" >"$demo/MapServers.txt"
printf "Demo offline (MBTiles)|demo.mbtiles|$credit\r\n" >>"$demo/MapServers.txt"
# What the last close remembered (the view, the phone) is kept for this start.
session=""
[ -f "$demo/plover.ini" ] && session=$(awk '/^\[/ { keep = ($0 == "[Session]") } keep' "$demo/plover.ini")
printf '[General]\nDeveloperSiteAddress=https://plover.example.org/\nAddressServiceBaseUrl=http://127.0.0.1:%s\n' \
  "$port" >"$demo/plover.ini"
[ -z "$session" ] || printf '\n%s\n' "$session" >>"$demo/plover.ini"

# A link left behind by an interrupted run would stand in the simulator's way.
[ -L "$demo/COM$com_port" ] && rm -f "$demo/COM$com_port"
"$modem_sim" --dir "$demo" --port-number "$com_port" --tracker-number "$tracker_number" \
  --report-every "$report_every" >"$logs/modem" 2>&1 &
pid=$!
if ! await_line "$pid" "$logs/modem" ready >/dev/null; then
  cat "$logs/modem" >&2
  echo "demo: the simulated modem did not start" >&2
  kill "$pid" 2>/dev/null || true
  exit 1
fi
pids+=("$pid")

cat <<TEXT
Plover demo in $demo
  tile server    http://127.0.0.1:$port/  (satellite and street map, address lookups)
  map sources    settings tab: "Demo template" (URL template on the tile server) in both lists,
                 "Demo offline (MBTiles)" ($demo/demo.mbtiles) in the street-map list
  modem          COM$com_port -> simulated GSM modem; the tracker $tracker_number reports every $report_every s
Press "Показать карту" to see the map (a later start shows the last view by itself). Tick "Подключиться к телефону" to receive the tracker's reports;
choose a command in "Текст СМС:" and press "Отправить на трекер" to ask it for its position.
TEXT

cd "$demo"
status=0
"$program" || status=$?
exit "$status"
