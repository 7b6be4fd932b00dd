#!/bin/sh
# Runs a Windows program under Wine for CTest (the cross-compiling emulator).
#   wine-run.sh [--tela] PREFIX PROGRAM [ARGS...]
# PREFIX is a Wine prefix of the build tree, created on first use; no display and no
# Mono/Gecko installers are needed. Windows get Wine's null graphics driver, so tests that
# create windows run headless as well. With --tela the prefix shows its windows on $DISPLAY
# (the X11 driver) and reports Windows 10, for the Qt programs; WINEPATH then names the
# folders of their DLLs. Such a program runs in a prefix of its own, a copy of PREFIX removed at
# its end: programs of one prefix share its server, desktop and clipboard, and a test on one
# display must not meet those of another. The copy links the files of PREFIX (its DLLs, which
# nothing writes) and copies the registry.
set -eu
tela=0
if [ "$1" = "--tela" ]; then
    tela=1
    shift
fi
prefix="$1"
shift

wine=""
for candidate in "${ORVANE_WINE:-}" /usr/lib/wine/wine64 "$(command -v wine64 2>/dev/null || true)" \
    "$(command -v wine 2>/dev/null || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
        wine="$candidate"
        break
    fi
done
if [ -z "$wine" ]; then
    echo "wine-run.sh: no wine64 found (set ORVANE_WINE)" >&2
    exit 127
fi

wineserver=""
for candidate in "$(dirname "$wine")/wineserver64" "$(dirname "$wine")/wineserver" \
    "$(command -v wineserver 2>/dev/null || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then
        wineserver="$candidate"
        break
    fi
done

export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEDLLOVERRIDES="mscoree,mshtml="
export WINELOADER="$wine"
# Tests run in parallel: the first one creates the prefix, the others wait for it.
mkdir -p "$(dirname "$prefix")"
(
    flock 9
    if [ ! -f "$prefix/.orvane-ready" ]; then
        "$wine" wineboot -i >/dev/null 2>&1 || true
        if [ "$tela" = 1 ]; then
            "$wine" winecfg -v win10 >/dev/null 2>&1
            # Its registry is on disk once its server has ended: the copies read it there.
            if [ -n "$wineserver" ]; then
                "$wineserver" -w
            fi
            # The user's folders (Desktop, Documents...) become folders of the prefix: Wine
            # links them into the HOME of the run that made it, which for a window test is a
            # HOME of its own (cmake/teste-isolado.sh) that goes at its end, and a file dialog
            # on a dangling link crashes.
            find "$prefix/drive_c/users" -type l | while read -r link; do
                rm "$link"
                mkdir -p "$link"
            done
        else
            "$wine" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
        fi
        touch "$prefix/.orvane-ready"
    fi
) 9>"$prefix.lock"
if [ "$tela" = 0 ]; then
    exec "$wine" "$@"
fi

own="$(mktemp -d "$prefix.XXXXXX")"
cleanup() {
    if [ -n "$wineserver" ]; then
        WINEPREFIX="$own" "$wineserver" -k 2>/dev/null || true
        WINEPREFIX="$own" "$wineserver" -w 2>/dev/null || true
    fi
    rm -rf "$own"
}
trap cleanup EXIT
trap 'exit 143' TERM
trap 'exit 130' INT
cp -al "$prefix/." "$own/" 2>/dev/null || cp -a "$prefix/." "$own/"
for f in "$prefix"/*.reg "$prefix/.update-timestamp"; do
    if [ -f "$f" ]; then
        cp --remove-destination "$f" "$own/"
    fi
done
export WINEPREFIX="$own"
status=0
"$wine" "$@" || status=$?
exit "$status"
