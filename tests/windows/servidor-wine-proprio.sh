# Sourced by the scripts that run a Windows test under Wine in a namespace of its own (network
# or mount), with $prefix set to its Wine prefix. Wine makes the files and sockets of its
# programs in the wineserver, so the prefix gets a server started inside the namespace: one left
# from an earlier run (living in that run's namespace) is stopped here, and the caller stops
# the one of this run at the end with stop_wineserver.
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
