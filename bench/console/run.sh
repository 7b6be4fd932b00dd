#!/usr/bin/env bash
# Usage: run.sh BUILD_DIR
set -euo pipefail
exec "$1/bench/console/bench_console"
