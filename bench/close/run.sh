#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [launches per side, default 7]   (needs a display: scripts/bench
# provides one)
set -euo pipefail
"$1/bench/close/bench_close" "${2:-7}"
