#!/bin/sh
# Runs one window test (the gui, e2e and wine tiers) on its own, so that any number of them, of
# one run or of several runs on the machine, can run side by side (CTest starts every such test
# through this script):
#   teste-isolado.sh [--programa PROGRAM] COMMAND [ARGS...]
# The test gets
#   - a virtual display of its own (scripts/with-display: Xvfb with openbox);
#   - a fresh HOME and XDG_RUNTIME_DIR, the other XDG folders under that HOME, and a session
#     bus of its own in that runtime folder: the accessibility bus, which the session bus starts
#     on demand (at-spi-bus-launcher), keys on both, and what the test starts reads no settings
#     of the user's. TMPDIR stays as it is (Wine 10 aborts wherever it is set; the tests make
#     their temporary folders with names of their own);
#   - with --programa, a program folder of its own: PROGRAM is linked (or copied) into a fresh
#     folder beside it, and that copy takes its place in the command, so that what a client
#     keeps beside itself (temp/, the remote-control tools' files) belongs to this test.
# Everything goes at the end, the session bus with what it started.
set -eu
programa=""
if [ "${1:-}" = "--programa" ]; then
    programa="$2"
    shift 2
fi
script_dir="$(cd "$(dirname "$0")" && pwd)"

pasta="$(mktemp -d "${TMPDIR:-/tmp}/orvane-teste.XXXXXX")"
copia=""
barramento=""
limpar() {
    if [ -n "$barramento" ]; then
        kill "$barramento" 2>/dev/null || true
    fi
    rm -rf "$pasta"
    if [ -n "$copia" ]; then
        rm -rf "$copia"
    fi
}
trap limpar EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
mkdir -m 700 "$pasta/run" "$pasta/home"
export HOME="$pasta/home" XDG_RUNTIME_DIR="$pasta/run"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME \
    DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY XAUTHORITY 2>/dev/null || true

# The session bus listens in the runtime folder (a path, not the abstract namespace, which a
# network namespace shares with other roots of the machine); it forks away from this script
# and prints its address and pid.
saida="$(dbus-daemon --session --fork --address="unix:dir=$XDG_RUNTIME_DIR" \
    --print-address=1 --print-pid=1)"
DBUS_SESSION_BUS_ADDRESS="$(echo "$saida" | sed -n 1p)"
barramento="$(echo "$saida" | sed -n 2p)"
export DBUS_SESSION_BUS_ADDRESS

if [ -n "$programa" ]; then
    copia="$(mktemp -d "$(dirname "$programa")/isolado.XXXXXX")"
    nome="$(basename "$programa")"
    ln "$programa" "$copia/$nome" 2>/dev/null || cp -p "$programa" "$copia/$nome"
    # The arguments again, PROGRAM replaced by its copy.
    n=$#
    while [ "$n" -gt 0 ]; do
        a="$1"
        shift
        if [ "$a" = "$programa" ]; then
            a="$copia/$nome"
        fi
        set -- "$@" "$a"
        n=$((n - 1))
    done
fi

status=0
"$script_dir/../scripts/with-display" "$@" || status=$?
exit "$status"
