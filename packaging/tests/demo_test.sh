#!/usr/bin/env bash
# Runs scripts/demo.sh with a stand-in for Plover that inspects the demo folder
# while the simulated modem and the tile server are running, then checks that
# both were stopped when the stand-in ended.
#
# usage: demo_test.sh SOURCE_DIR BUILD_DIR
set -uo pipefail
src=$1
build=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# The stand-in runs in the demo folder. It notes what it finds and fetches one
# satellite tile and one address through the servers named in the folder.
fake="$tmp/fake-plover"
cat >"$fake" <<'FAKE'
#!/usr/bin/env bash
out=$FAKE_OUT
pwd >"$out/cwd"
readlink COM4 >"$out/com4" 2>/dev/null
prefix=$(head -n1 GoogleServers.txt | tr -d '\r')
echo "$prefix" >"$out/sat-prefix"
# http://127.0.0.1:PORT/sat/ -> host port path, fetched over bash's /dev/tcp.
hostport=${prefix#http://}; hostport=${hostport%%/*}; path=/${prefix#http://*/}
get() {
  exec 3<>"/dev/tcp/${hostport%:*}/${hostport#*:}" || return 1
  printf 'GET %s HTTP/1.0\r\nHost: %s\r\n\r\n' "$1" "$hostport" >&3
  cat <&3 >"$2"
  exec 3<&-
}
get "${path}kh?v=24&t=trsqtrtrqqqsttsrss" "$out/tile"
get "/g/addr.pl?B=55.753428&L=037.612686&tel=%2B79161234567&pass=demo" "$out/address"
echo "$hostport" >"$out/hostport"
FAKE
chmod +x "$fake"
mkdir "$tmp/out"

demo="$tmp/demo home"
PLOVER_DEMO_HOME="$demo" PLOVER_BUILD_DIR="$build" PLOVER_BIN="$fake" PLOVER_DEMO_PORT=18088 FAKE_OUT="$tmp/out" \
  bash "$src/scripts/demo.sh" >"$tmp/demo.log" 2>&1
rc=$?
[ $rc -eq 0 ] || { cat "$tmp/demo.log" >&2; fail "demo.sh exited with $rc"; }

out=$tmp/out
[ "$(cat "$out/cwd" 2>/dev/null)" = "$demo" ] || fail "program not started in the demo folder"
[ -n "$(cat "$out/com4" 2>/dev/null)" ] || fail "no COM4 link while the program ran"
[ -L "$demo/COM4" ] && fail "COM4 link left behind: the modem was not stopped"

# Settings and position ready for the demo.
[ "$(stat -c %s "$demo/options.dat" 2>/dev/null)" = 260 ] || fail "options.dat is not a 260-byte record"
tracker=$(dd if="$demo/options.dat" bs=1 skip=201 count=12 2>/dev/null)
[ "$tracker" = +79161234567 ] || fail "options.dat does not hold the tracker number (got '$tracker')"
[ "$(od -An -tx1 -j245 -N1 "$demo/options.dat" | tr -d ' ')" = 01 ] || fail "satellite layer not on"
printf '55.753428\r\n037.612686\r\n!99.999999;1;0\r\n!999.999999;1;0\r\n\xd1\r\n\xc2\r\n' >"$tmp/koord"
cmp -s "$tmp/koord" "$demo/koord.dat" || fail "koord.dat is not the demo position"

# Lists and plover.ini name the tile server that actually ran.
hostport=$(cat "$out/hostport" 2>/dev/null)
[ -n "$hostport" ] || fail "no tile server address"
[ "$(cat "$out/sat-prefix")" = "http://$hostport/sat/" ] || fail "GoogleServers.txt does not name the server"
grep -qx "http://$hostport/map/"$'\r' "$demo/MapServers.txt" || fail "MapServers.txt does not name the server"
grep -qx "AddressServiceBaseUrl=http://$hostport" "$demo/plover.ini" || fail "plover.ini does not name the server"
head -n1 "$out/tile" | grep -q ' 200' || fail "tile server did not answer a satellite tile"
LC_ALL=C grep -qa $'\xff\xd8\xff' "$out/tile" || fail "tile is no JPEG"
head -n1 "$out/address" | grep -q ' 200' || fail "tile server did not answer an address"
if (exec 3<>"/dev/tcp/${hostport%:*}/${hostport#*:}") 2>/dev/null; then fail "tile server still listening"; fi

# A second run keeps what the user changed in the demo folder.
printf 'changed' >"$demo/options.dat"
printf 'log' >"$demo/SMS.txt"
PLOVER_DEMO_HOME="$demo" PLOVER_BUILD_DIR="$build" PLOVER_BIN=/bin/true PLOVER_DEMO_PORT=18088 \
  bash "$src/scripts/demo.sh" >"$tmp/demo2.log" 2>&1 || { cat "$tmp/demo2.log" >&2; fail "second demo run failed"; }
[ "$(cat "$demo/options.dat")" = changed ] || fail "second run replaced options.dat"
[ "$(cat "$demo/SMS.txt")" = log ] || fail "second run replaced SMS.txt"

[ $failures -eq 0 ] && echo "demo: all checks passed"
exit $((failures > 0))
