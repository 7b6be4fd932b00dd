#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [launches per side, default 15]   (needs a display: scripts/bench
# provides one)
set -euo pipefail
"$1/bench/firstpaint/bench_firstpaint" "${2:-15}"
