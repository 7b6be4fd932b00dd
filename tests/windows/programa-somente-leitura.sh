#!/bin/sh
# Runs a Windows test under Wine from a program folder that cannot be written, as a client
# installed for all users finds its own (a mount namespace of its own, root or a user allowed
# to unshare):
#   programa-somente-leitura.sh WINE-RUN PREFIX PROGRAM [ARGS...]
# PROGRAM and the helper programs built beside it (orvane_*.exe) are copied into a fresh folder,
# which is then bound read-only, and PROGRAM is started from there with
# ORVANE_PROGRAMA_SOMENTE_LEITURA=1. Wine opens files in the wineserver, so the prefix gets a
# server of its own inside the namespace (servidor-wine-proprio.sh).
set -eu
if [ -z "${ORVANE_PROGRAMA_SOMENTE_LEITURA:-}" ]; then
    exec env ORVANE_PROGRAMA_SOMENTE_LEITURA=1 unshare -m "$0" "$@"
fi
wine_run="$1"
prefix="$2"
program="$3"
shift 3
. "$(dirname "$0")/servidor-wine-proprio.sh"

tmp="$(mktemp -d)"
cleanup() {
    stop_wineserver
    umount "$tmp/programa" 2>/dev/null || true
    rm -rf "$tmp"
}
trap cleanup EXIT
mkdir "$tmp/programa"
cp "$program" "$tmp/programa/"
for helper in "$(dirname "$program")"/orvane_*.exe; do
    if [ -f "$helper" ]; then
        cp "$helper" "$tmp/programa/"
    fi
done
mount --bind "$tmp/programa" "$tmp/programa"
mount -o remount,bind,ro "$tmp/programa"
status=0
"$wine_run" "$prefix" "$tmp/programa/$(basename "$program")" "$@" || status=$?
exit "$status"
