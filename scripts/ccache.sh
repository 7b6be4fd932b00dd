# Sourced by the scripts that build (scripts/test, scripts/qt-win, scripts/curl-win): puts
# ccache in front of every compiler they configure (GCC, clang, mingw-w64), with one cache per
# machine and stack outside the clone, shared by every clone and run:
#   ${ORVANE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane/ccache}
# Paths under the clone's root are hashed relative to it (base_dir) and the build folder's own
# path is left out (hash_dir off), so a fresh clone in another folder finds what this one
# compiled.
# orvane_ccache holds the CMake options that do it (or none, where ccache is missing).
orvane_ccache=()
if command -v ccache >/dev/null 2>&1; then
    CCACHE_DIR="${ORVANE_CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/orvane/ccache}"
    CCACHE_BASEDIR="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    export CCACHE_DIR CCACHE_BASEDIR CCACHE_NOHASHDIR=true
    mkdir -p "$CCACHE_DIR"
    orvane_ccache=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
else
    # Also clears the launcher of a build folder configured where ccache was there.
    orvane_ccache=(-DCMAKE_C_COMPILER_LAUNCHER= -DCMAKE_CXX_COMPILER_LAUNCHER=)
fi
