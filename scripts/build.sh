#!/usr/bin/env bash
# Configures (once) and builds into build/ (or $ORVEL_BUILD).
#   scripts/build.sh           everything, tests included
#   scripts/build.sh programs  only the programs (no test dependencies needed)
# With ORVEL_PROGRESS=1 the build shows one "Building... [n/m]" line
# instead of the compiler's output (kept in build.log).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVEL_BUILD:-$root/build}
what=${1:-all}
jobs=${ORVEL_JOBS:-$(nproc)}

targets=()
if [ "$what" = programs ]; then
  # A build tree made for the tests serves as it is; a new one leaves them out.
  if [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
  fi
  targets=(--target orvelvio quayadm quaynet demoseed)
elif [ ! -f "$build/CMakeCache.txt" ] || grep -q '^BUILD_TESTING:BOOL=OFF' "$build/CMakeCache.txt"; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON
fi

if [ "${ORVEL_PROGRESS:-0}" != 1 ]; then
  exec cmake --build "$build" -j "$jobs" "${targets[@]}"
fi
log="$build/build.log"
status=0
cmake --build "$build" -j "$jobs" "${targets[@]}" >"$log" 2>&1 &
pid=$!
while kill -0 "$pid" 2>/dev/null; do
  step=$(grep -o '^\[[0-9]*/[0-9]*\]' "$log" 2>/dev/null | tail -n 1 || true)
  printf '\rBuilding... %s ' "$step"
  sleep 0.5
done
wait "$pid" || status=$?
if [ "$status" -ne 0 ]; then
  printf '\rBuilding... failed; the end of %s:\n' "$log"
  tail -n 30 "$log"
  exit "$status"
fi
printf '\rBuilding... done.        \n'
