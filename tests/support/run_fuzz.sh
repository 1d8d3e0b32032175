#!/usr/bin/env bash
# run_fuzz.sh build SRC BUILD CLANGXX      configures and builds the targets
# run_fuzz.sh run   SRC BUILD TARGET SECS  runs one target over a copy of its seeds
set -euo pipefail
action=$1 src=$2 build=$3
case "$action" in
  build)
    clangxx=$4
    if [ ! -f "$build/CMakeCache.txt" ]; then
      cmake -S "$src" -B "$build" -G Ninja -DCMAKE_CXX_COMPILER="$clangxx" -DCMAKE_BUILD_TYPE=Debug
    fi
    cmake --build "$build" -j "$(nproc)"
    ;;
  run)
    target=$4 seconds=$5
    work="$build/corpus-$target"
    mkdir -p "$work"
    cp -n "$src/corpus/$target/"* "$work/" 2>/dev/null || true
    scratch=$(mktemp -d /tmp/orvel-fuzz-XXXXXX)
    trap 'rm -rf "$scratch"' EXIT
    cd "$scratch"
    ORVEL_FUZZ_DIR="$scratch" ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
      "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
      -print_final_stats=1 -artifact_prefix="$build/artifact-$target-" "$work"
    ;;
  *)
    echo "usage: $0 build|run ..." >&2
    exit 2
    ;;
esac
