#!/bin/sh
# Runs a command inside a private D-Bus session whose Secret Service is a fresh,
# unlocked gnome-keyring, with no display: a locked keyring would otherwise
# open an unlock dialog and the command would wait for it forever. Everything
# the session writes stays in a temporary folder that is removed afterwards,
# and the keyring daemon ends with the command, so several of these can run
# side by side.
#   with-keyring.sh COMMAND [ARGS...]
set -eu
if [ "$#" -eq 0 ]; then
  echo "usage: $0 COMMAND [ARGS...]" >&2
  exit 2
fi
tmp=$(mktemp -d "${TMPDIR:-/tmp}/plover-keyring.XXXXXX")
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/run" "$tmp/data" "$tmp/config" "$tmp/home"

# Inside the session: start the keyring in the foreground (so its pid is ours
# to stop), wait until it owns the Secret Service name, run the command.
inner='
  printf plover-test-keyring | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
  keyring=$!
  tries=0
  until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
          org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
    tries=$((tries + 1))
    if [ "$tries" -ge 200 ] || ! kill -0 "$keyring" 2>/dev/null; then
      echo "with-keyring: gnome-keyring-daemon did not start" >&2
      kill "$keyring" 2>/dev/null
      exit 125
    fi
    sleep 0.05
  done
  status=0
  "$@" || status=$?
  kill "$keyring" 2>/dev/null
  wait "$keyring" 2>/dev/null
  exit "$status"'

status=0
# dbus-daemon warns on stderr when it may not raise its file limit; that is noise here.
env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DBUS_SESSION_BUS_ADDRESS \
  HOME="$tmp/home" XDG_DATA_HOME="$tmp/data" XDG_CONFIG_HOME="$tmp/config" XDG_RUNTIME_DIR="$tmp/run" \
  dbus-run-session -- sh -c "$inner" with-keyring "$@" || status=$?
exit "$status"
