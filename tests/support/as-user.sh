#!/bin/sh
# Runs a test program as an unprivileged user when started by root, as CI is:
# a test of what file permissions forbid is skipped under root, which they do
# not stop. A test that skips all the same fails here.
set -u
if [ "$(id -u)" -eq 0 ]; then
  # nobody may not write where the test program was started: begin in /tmp.
  cd /tmp || exit 1
  output=$(setpriv --reuid=nobody --regid=nogroup --clear-groups -- "$@" 2>&1)
else
  output=$("$@" 2>&1)
fi
status=$?
printf '%s\n' "$output"
case "$output" in
  *"[  SKIPPED ]"*) echo "as-user.sh: the test was skipped"; exit 1 ;;
esac
exit $status
