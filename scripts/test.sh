#!/usr/bin/env bash
# Sets up a fresh machine, builds, and runs the test suite.  Long stress and
# soak runs carry the label "stress" and are left out here; run them with
#   ctest --test-dir build -L stress
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVEL_BUILD:-$root/build}
"$root/scripts/install-deps.sh" tests
"$root/scripts/build.sh"
ctest --test-dir "$build" -LE stress --output-on-failure -j "$(nproc)"
