#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR [round trips per launch, at least 1000] [launches per side, default 7]
# (needs a display: scripts/bench provides one)
set -euo pipefail
"$1/bench/bridge/bench_bridge" "${2:-1000}" "${3:-7}"
