#!/usr/bin/env bash
# Installs the Debian packages the project needs, and only those that are
# missing: without anything missing it asks nothing and needs no root.
#   scripts/install-deps.sh programs   what building the programs needs
#   scripts/install-deps.sh tests      that, and what the tests need (the default)
#   scripts/install-deps.sh bench      that, and Google Benchmark
set -euo pipefail
program_packages=(build-essential cmake ninja-build pkg-config libncurses-dev)
# GoogleTest, the terminal emulator of the end-to-end harness, and clang
# with its fuzzer runtime for the fuzz tests (skipped without them).
test_packages=(libgtest-dev libvterm-dev clang libclang-rt-dev)
bench_packages=(libbenchmark-dev)

what=${1:-tests}
case "$what" in
  programs) packages=("${program_packages[@]}") ;;
  tests) packages=("${program_packages[@]}" "${test_packages[@]}") ;;
  bench) packages=("${program_packages[@]}" "${test_packages[@]}" "${bench_packages[@]}") ;;
  *) echo "usage: $0 [programs|tests|bench]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi
echo "installing: ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "missing packages: ${missing[*]}; install them as root (apt-get install ${missing[*]})" >&2
    exit 1
  fi
  SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
