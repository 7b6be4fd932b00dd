#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR (the capture needs a display: scripts/bench provides one)
set -euo pipefail
"$1/bench/upload/bench_upload"
"$1/bench/upload/bench_captura"
