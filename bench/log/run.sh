#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR
set -euo pipefail
exec "$1/bench/log/bench_log"
