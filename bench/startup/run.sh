#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [runs per side and pass, default 7]   (needs a display: scripts/bench
# provides one)
set -euo pipefail
"$1/bench/startup/bench_startup" "${2:-7}"
