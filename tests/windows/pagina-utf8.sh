#!/bin/sh
# Runs a Windows test under Wine with UTF-8 as the system code page, as Windows 10 (1903) and
# later have it with the region setting "Unicode UTF-8 for worldwide language support" or a
# company's policy:
#   pagina-utf8.sh LOCALES WINE-RUN PREFIX PROGRAM [ARGS...]
# Wine takes the code page from the Unix locale, and gives UTF-8 to a language Windows has no
# ANSI code page for: Hindi. Its locale is compiled once into the folder LOCALES (localedef,
# from the package locales), so the machine's own locales stay as they are.
set -eu
locais="$1"
shift
if [ ! -f "$locais/hi_IN.UTF-8/LC_CTYPE" ]; then
    mkdir -p "$locais"
    (
        flock 9
        if [ ! -f "$locais/hi_IN.UTF-8/LC_CTYPE" ]; then
            rm -rf "$locais/hi_IN.UTF-8.novo"
            localedef -i hi_IN -f UTF-8 "$locais/hi_IN.UTF-8.novo"
            mv "$locais/hi_IN.UTF-8.novo" "$locais/hi_IN.UTF-8"
        fi
    ) 9>"$locais.lock"
fi
# The test checks that it got the code page it was run for.
export LOCPATH="$locais" LC_ALL=hi_IN.UTF-8 ORVANE_PAGINA_DO_SISTEMA=65001
exec "$@"
