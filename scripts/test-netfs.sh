#!/usr/bin/env bash
# Runs the tests labelled netfs (the dispatcher and quayadm probe across
# FUSE mounts of a GlusterFS volume) after the default suite, where this
# machine can: root, /dev/fuse, and a volume that comes up.  Anything
# missing is a SKIP, told on one line, never a failure.  The run is
# bounded (ORVEL_NETFS_LIMIT seconds, 600 by default); the volume is
# taken down however the run ends.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVEL_BUILD:-$root/build}
limit=${ORVEL_NETFS_LIMIT:-600}
skip() { echo "netfs: SKIP - $*"; exit 0; }

[ "$(id -u)" = 0 ] || skip "not root (the volume needs FUSE mounts and mount namespaces)"
[ -c /dev/fuse ] || skip "no /dev/fuse on this machine"
[ -f "$build/CTestTestfile.cmake" ] || skip "no build in $build"
# The volume of this build tree, as the tests name it.
dir=$(sed -n 's/.*ORVEL_NETFS_DIR:-\([^}]*\)}.*/\1/p' "$build/tests/netfs/CTestTestfile.cmake" 2>/dev/null | head -n 1)
[ -n "$dir" ] || skip "this build has no netfs tests"
export ORVEL_NETFS_DIR=${ORVEL_NETFS_DIR:-$dir}
trap '"$root/scripts/netfs.sh" down >/dev/null 2>&1' EXIT
if ! out=$(timeout 180 "$root/scripts/netfs.sh" up 3 2>&1); then
  skip "the GlusterFS volume did not come up: $(printf %s "$out" | tail -n 1)"
fi
echo "netfs: running the netfs label on $ORVEL_NETFS_DIR (at most ${limit}s)"
timeout --kill-after=30 "$limit" ctest --test-dir "$build" -L netfs --output-on-failure
rc=$?
[ $rc = 124 ] && echo "netfs: FAILED - the run took longer than ${limit}s"
exit $rc
