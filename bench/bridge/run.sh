#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [round trips, at least 1000]   (needs a display)
set -euo pipefail
"$1/bench/bridge/bench_bridge" "${2:-1000}"
