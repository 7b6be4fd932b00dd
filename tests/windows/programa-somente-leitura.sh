#!/bin/sh
# Runs a Windows test under Wine from a program folder that cannot be written, as a client
# installed for all users finds its own (a mount namespace of its own, root or a user allowed
# to unshare):
#   programa-somente-leitura.sh WINE-RUN PREFIX PROGRAM [ARGS...]
# PROGRAM is copied into a fresh folder, which is then bound read-only, and started from there
# with ORVANE_PROGRAMA_SOMENTE_LEITURA=1. Wine opens files in the wineserver, so the prefix gets
# a server started inside the namespace: one left from an earlier run (which sees the folder
# as it is outside) is stopped first, and this one is stopped at the end.
set -eu
if [ -z "${ORVANE_PROGRAMA_SOMENTE_LEITURA:-}" ]; then
    exec env ORVANE_PROGRAMA_SOMENTE_LEITURA=1 unshare -m "$0" "$@"
fi
wine_run="$1"
prefix="$2"
program="$3"
shift 3
wineserver=""
for candidate in /usr/lib/wine/wineserver64 /usr/lib/wine/wineserver \
    "$(command -v wineserver 2>/dev/null || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
        wineserver="$candidate"
        break
    fi
done
stop_wineserver() {
    if [ -n "$wineserver" ] && [ -d "$prefix" ]; then
        WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
        WINEPREFIX="$prefix" "$wineserver" -w 2>/dev/null || true
    fi
}
stop_wineserver

tmp="$(mktemp -d)"
cleanup() {
    stop_wineserver
    umount "$tmp/programa" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
mkdir "$tmp/programa"
cp "$program" "$tmp/programa/"
mount --bind "$tmp/programa" "$tmp/programa"
mount -o remount,bind,ro "$tmp/programa"
status=0
"$wine_run" "$prefix" "$tmp/programa/$(basename "$program")" "$@" || status=$?
exit "$status"
