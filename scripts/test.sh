#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the test suite.  Long stress and
# soak runs carry the label "stress", the runs across mounts of a network
# volume (root and /dev/fuse) the label "netfs"; both are left out here:
#   ctest --test-dir build -L stress
#   ctest --test-dir build -L netfs
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVEL_BUILD:-$root/build}
"$root/scripts/install-deps.sh" tests
"$root/scripts/build.sh"
ctest --test-dir "$build" -LE 'stress|netfs' --output-on-failure -j "$(nproc)"
