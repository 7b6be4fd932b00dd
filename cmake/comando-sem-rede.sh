#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up, so that a test's
# names are never looked up outside (root, or a user allowed to unshare):
#   comando-sem-rede.sh COMMAND [ARGS...]
set -eu
exec unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
