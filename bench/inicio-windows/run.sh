#!/usr/bin/env bash
# What the check before Qt costs at the start on Windows: launch to the chat window mapped,
# through orvane.exe (the system's version checked with Win32 calls alone, then orvane_qt.exe
# started with the same command line) against orvane_qt.exe started directly, alternating,
# median of 7 each, under Wine on the display. The engine's files are placeholders, so the
# window opens and the engine then fails to load.
#   bench/inicio-windows/run.sh BUILD   (needs the Windows build's folder, build-win-qt/dist
#                                        beside BUILD: scripts/test windows-gui makes it)
# Target: orvane.exe adds at most 25 % to the direct start. Wine makes every process start
# far dearer than Windows does, so the figure is an upper bound.
set -euo pipefail
build="$(cd "$1" && pwd)"
dist="${ORVANE_WINDOWS_DIST:-$(dirname "$build")/build-win-qt/dist}"
if [ ! -f "$dist/orvane.exe" ]; then
    echo "inicio-windows: no Windows build in $dist (scripts/test windows-gui makes it); skipped"
    exit 0
fi
wine=/usr/lib/wine/wine64
[ -x "$wine" ] || wine="$(command -v wine64 || command -v wine)"
work="$(mktemp -d)"
export WINEPREFIX="$build/wineprefix-bench" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
cleanup() {
    wineserver -k 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
[ -f "$WINEPREFIX/system.reg" ] || "$wine" wineboot -i >/dev/null 2>&1
"$wine" winecfg -v win10 >/dev/null 2>&1
cp -r "$dist" "$work/prog"
mkdir -p "$work/prog/engine_chrome/locales"
for f in orvane_engine.dll engine_chrome/QtWebEngineProcess.exe \
    engine_chrome/qtwebengine_resources.pak engine_chrome/locales/pt-BR.pak; do
    echo "not an engine file" >"$work/prog/$f"
done
# wineserver kept running, so that every launch finds it as a started machine would.
"$wine" cmd /c exit >/dev/null 2>&1
wineserver -p 60 2>/dev/null || true

# One launch of PROGRAM: milliseconds to the window titled for the product, then ended.
medir() {
    local programa="$1" produto="Bench $RANDOM"
    local inicio fim
    inicio=$(date +%s%N)
    setsid "$wine" "$work/prog/$programa" -Url http://127.0.0.1:9 -CodigoProduto 1 \
        -NomeProdutoEVersao "$produto" -CnpjCliente 1 -EmailUsuario a -NomeUsuario b \
        >/dev/null 2>&1 &
    local pid=$!
    # Looked for every few milliseconds (xdotool's own --sync waits in half seconds).
    until xdotool search --onlyvisible --name "^Orvane - Atendimento - $produto\$" >/dev/null; do
        sleep 0.005
    done
    fim=$(date +%s%N)
    kill -- -"$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    sleep 0.5
    echo $(((fim - inicio) / 1000000))
}
mediana() { tr ' ' '\n' | sort -n | sed -n 4p; }

medir orvane.exe >/dev/null # the first start of the prefix's DLLs, not counted
lanc="" direto=""
for _ in 1 2 3 4 5 6 7; do
    lanc="$lanc $(medir orvane.exe)"
    direto="$direto $(medir orvane_qt.exe)"
done
ml=$(echo $lanc | mediana)
md=$(echo $direto | mediana)
echo "inicio-windows: through orvane.exe $ml ms (${lanc# }), orvane_qt.exe directly $md ms (${direto# })"
echo "inicio-windows: the check before Qt adds $((ml - md)) ms; ratio $(awk -v a="$ml" -v b="$md" 'BEGIN { printf "%.2f", a / b }') (target <= 1.25)"
awk -v a="$ml" -v b="$md" 'BEGIN { exit !(a <= 1.25 * b) }'
