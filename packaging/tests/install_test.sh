#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks that the result works as
# an installation: the layout, the installation folder's files in the form the
# program reads them, the desktop entry, and the launcher staging a per-user
# working directory without replacing what the user already has.
#
# usage: install_test.sh CMAKE BUILD_DIR HAS_PROGRAM(0|1)
set -uo pipefail
cmake_cmd=$1
build=$2
has_program=$3

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }

# A blank in the prefix makes sure no path is split on the way.
prefix="$tmp/inst root"
if ! "$cmake_cmd" --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
share="$prefix/share/plover"

# --- layout ---------------------------------------------------------------
for f in bin/plover-launch share/plover/help/help.htm share/plover/help/help_en.htm share/plover/fon.jpg share/plover/sat/empty.jpg \
         share/plover/toTracker.txt share/plover/GoogleServers.txt share/plover/MapServers.txt \
         share/plover/SMS.txt share/applications/plover.desktop; do
  check "missing $f" test -f "$prefix/$f"
done
for d in share/plover/sat/map share/plover/history; do
  check "missing folder $d" test -d "$prefix/$d"
done
check "launcher not executable" test -x "$prefix/bin/plover-launch"
stray=$(find "$share" -name .keep -o -name .gitattributes)
[ -z "$stray" ] || fail "repository files installed: $stray"

if [ "$has_program" = 1 ]; then
  check "bin/plover missing or not executable" test -x "$prefix/bin/plover"
  if command -v ldd >/dev/null && ldd "$prefix/bin/plover" | grep -q "not found"; then
    fail "bin/plover has unresolved libraries: $(ldd "$prefix/bin/plover" | grep 'not found')"
  fi
fi

# --- the installation folder's files ---------------------------------------
for list in toTracker.txt GoogleServers.txt MapServers.txt; do
  file="$share/$list"
  [ -s "$file" ] || { fail "$list is empty"; continue; }
  # Every line ends in CR LF, the last one included: a missing end would be
  # read as an extra item by some readers and an LF-only file looks like one
  # long line to the user's Windows-minded editors.
  LC_ALL=C grep -q $'[^\r]$' "$file" && fail "$list has a line without CR LF"
  [ "$(tail -c 1 "$file" | od -An -c | tr -d ' ')" = '\n' ] || fail "$list does not end with a line end"
  LC_ALL=C grep -q $'^\r$' "$file" && fail "$list has an empty line (an empty item)"
done
# The sender refuses Russian letters, so every offered command must be Latin.
LC_ALL=C grep -q $'[\x80-\xff]' "$share/toTracker.txt" && fail "toTracker.txt holds non-ASCII bytes"
# A line is the http prefix of the original request forms, ending in /, or a
# template line "name|https://...{z}...|attribution|zooms" (the last two optional).
for list in GoogleServers.txt MapServers.txt; do
  LC_ALL=C grep -Eqv $'^(http://[^ ]*/|[^|]*\\|https?://[^ |]*\\{z\\}[^ |]*(\\|[^|]*)?(\\|[0-9]+-[0-9]+)?)\r$' "$share/$list" &&
    fail "$list holds a line that is neither an http prefix ending in / nor a template line"
done
check "SMS.txt is not empty" test ! -s "$share/SMS.txt"

for pic in fon.jpg sat/empty.jpg; do
  [ "$(head -c 3 "$share/$pic" | od -An -tx1 | tr -d ' ')" = ffd8ff ] || fail "$pic is no JPEG file"
  if command -v identify >/dev/null; then
    [ "$(identify -format '%m %wx%h' "$share/$pic")" = "JPEG 256x256" ] || fail "$pic is not a 256 x 256 JPEG"
  fi
done

# The Russian page and its English version.
for help in "$share/help/help.htm" "$share/help/help_en.htm"; do
  check "$help is not valid UTF-8" iconv -f UTF-8 -t UTF-8 "$help" -o /dev/null
  check "$help does not declare its charset" grep -qi '<meta charset="utf-8">' "$help"
  for topic in dialout 'COM4' '/dev/ttyS' 'TR101' 'Latitude = ' 'Device Over' options.dat koord.dat SMS.txt \
               plover.ini AddressServiceBaseUrl GoogleServers.txt MapServers.txt toTracker.txt 'run.sh --demo'; do
    grep -qF -- "$topic" "$help" || fail "$help does not mention $topic"
  done
done

# --- desktop entry and icons -----------------------------------------------
entry="$prefix/share/applications/plover.desktop"
check "desktop entry Exec is not the quoted launcher path" \
  grep -qxF "Exec=\"$prefix/bin/plover-launch\"" "$entry"
check "desktop entry has no Icon=plover" grep -qx 'Icon=plover' "$entry"
check "desktop entry is no application entry" grep -qx 'Type=Application' "$entry"
if command -v desktop-file-validate >/dev/null; then
  check "desktop-file-validate" desktop-file-validate "$entry"
fi
for size in 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x${size}/apps/plover.png"
  if [ ! -f "$icon" ]; then fail "missing icon $size"; continue; fi
  if command -v identify >/dev/null; then
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "icon $size has the wrong size"
  fi
done

# --- launcher ---------------------------------------------------------------
# A stand-in for the program notes where it was started and what it found there.
fake="$tmp/fake-plover"
cat >"$fake" <<'FAKE'
#!/bin/sh
pwd > "$FAKE_LOG"
FAKE
chmod +x "$fake"
launch() { env -u PLOVER_HOME PLOVER_BIN="$fake" FAKE_LOG="$tmp/started-in" "$@"; }

# Default place: $XDG_DATA_HOME/plover, else ~/.local/share/plover.
launch XDG_DATA_HOME="$tmp/xdg" "$prefix/bin/plover-launch" || fail "launcher failed"
work="$tmp/xdg/plover"
[ "$(cat "$tmp/started-in" 2>/dev/null)" = "$work" ] || fail "program not started in $work"
for f in help/help.htm help/help_en.htm fon.jpg sat/empty.jpg toTracker.txt GoogleServers.txt MapServers.txt SMS.txt; do
  cmp -s "$share/$f" "$work/$f" || fail "launcher did not stage $f"
done
for d in sat/map history; do check "launcher did not stage folder $d" test -d "$work/$d"; done

launch HOME="$tmp/home" env -u XDG_DATA_HOME "$prefix/bin/plover-launch" || fail "launcher failed without XDG_DATA_HOME"
[ "$(cat "$tmp/started-in" 2>/dev/null)" = "$tmp/home/.local/share/plover" ] || fail "default ~/.local/share/plover not used"

# The user's own files and changes survive the next start; what was removed comes back.
printf 'MY COMMAND\r\n' >"$work/toTracker.txt"
printf 'settings' >"$work/options.dat"
printf 'tile' >"$work/sat/map/18_1_2.png"
rm "$work/fon.jpg"
: >"$work/SMS.txt.keepme"; printf 'log' >"$work/SMS.txt"
launch XDG_DATA_HOME="$tmp/xdg" "$prefix/bin/plover-launch" || fail "second launch failed"
[ "$(cat "$work/toTracker.txt")" = $'MY COMMAND\r' ] || fail "user's toTracker.txt replaced"
[ "$(cat "$work/options.dat")" = settings ] || fail "user's options.dat replaced"
[ "$(cat "$work/SMS.txt")" = log ] || fail "user's SMS.txt replaced"
check "cached tile lost" test -f "$work/sat/map/18_1_2.png"
check "removed fon.jpg not restored" cmp -s "$share/fon.jpg" "$work/fon.jpg"

# Started through a symbolic link (as from a bin folder on PATH) it still finds its installation.
mkdir "$tmp/onpath" && ln -s "$prefix/bin/plover-launch" "$tmp/onpath/plover-launch"
launch PLOVER_HOME="$tmp/linked" env "$tmp/onpath/plover-launch" || fail "launcher through a link failed"
check "launcher through a link staged nothing" test -f "$tmp/linked/help/help.htm"

# Without its installation folder it says so instead of starting the program in an empty folder.
cp "$prefix/bin/plover-launch" "$tmp/stray-launch"
if launch PLOVER_HOME="$tmp/stray" "$tmp/stray-launch" 2>"$tmp/stray.err"; then
  fail "launcher without installation folder succeeded"
fi
grep -q "installation folder" "$tmp/stray.err" || fail "launcher without installation folder gave no reason"

# The real program starts in the staged folder and keeps running (it needs a
# display: the offscreen platform serves). Any start-up crash ends it early.
if [ "$has_program" = 1 ]; then
  QT_QPA_PLATFORM=offscreen PLOVER_HOME="$tmp/real" timeout 5 "$prefix/bin/plover-launch" >"$tmp/real.log" 2>&1
  rc=$?
  [ $rc -eq 124 ] || { cat "$tmp/real.log" >&2; fail "installed program ended at start (exit $rc)"; }
fi

[ $failures -eq 0 ] && echo "install layout: all checks passed"
exit $((failures > 0))
