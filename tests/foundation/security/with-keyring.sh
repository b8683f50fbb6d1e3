#!/bin/sh
# Runs a test program inside a private D-Bus session with an unlocked keyring daemon, in a
# throw-away home folder. When no daemon can be started the program still runs, with
# BRINDLET_KEYRING_SKIP saying why, so its keyring tests skip instead of failing.
program="$1"
shift
if ! command -v dbus-run-session >/dev/null 2>&1 || ! command -v gnome-keyring-daemon >/dev/null 2>&1; then
  BRINDLET_KEYRING_SKIP="dbus-run-session or gnome-keyring-daemon is not installed" exec "$program" "$@"
fi
home=$(mktemp -d "${TMPDIR:-/tmp}/brindlet-keyring-XXXXXX") || exit 1
mkdir -p "$home/data" "$home/config" "$home/run"
chmod 700 "$home/run"
HOME="$home" XDG_DATA_HOME="$home/data" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home/run"
export HOME XDG_DATA_HOME XDG_CONFIG_HOME XDG_RUNTIME_DIR
dbus-run-session -- sh -c '
  if ! printf pw | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1; then
    BRINDLET_KEYRING_SKIP="gnome-keyring-daemon did not start"
    export BRINDLET_KEYRING_SKIP
  fi
  exec "$@"' sh "$program" "$@"
status=$?
rm -rf "$home"
exit $status
