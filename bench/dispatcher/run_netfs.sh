#!/usr/bin/env bash
# The mailroom on a shared GlusterFS volume: brings one up (scripts/netfs.sh,
# three mounts standing for three hosts), then runs, interleaved, 4 senders
# over mounts A and B with 2 receivers on C, the same processes all on one
# mount, and the Maildir peer both ways, for 1 KiB and 64 KiB messages;
# then counts the system calls of one send and one receive across mounts
# (strace -c).  Takes the volume down at the end unless it was up before.
#
#   bench/dispatcher/run_netfs.sh BUILD_DIR [ROUNDS [QUAYNET_SO]]
#   ORVEL_NETFS_STOCK=1 ... the volume with GlusterFS's own options
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$1
rounds=${2:-3}
export QUAYNET_SO=${3:-}
bench=$build/bench/dispatcher/bench_netfs
phase=$build/bench/dispatcher/bench_mailroom
netfs=$root/scripts/netfs.sh
was_up=$("$netfs" mounts | wc -l)
"$netfs" up 3 >/dev/null
[ "$was_up" -gt 0 ] || trap '"$netfs" down' EXIT
m=${ORVEL_NETFS_DIR:-/tmp/orvel-netfs}/mnt
across="$m/A,$m/A,$m/B,$m/B $m/C,$m/C"
one="$m/A,$m/A,$m/A,$m/A $m/A,$m/A"
for r in $(seq 1 "$rounds"); do
  for bytes in 1024 65536; do
    count=400; [ "$bytes" -gt 10000 ] && count=200
    for kind in quaynet maildir; do
      for layout in across one; do
        # shellcheck disable=SC2086
        echo "round $r $layout $(timeout 600 "$bench" "$kind" "$bytes" "$count" ${!layout} | head -1)"
      done
    done
  done
done
# System calls of 100 sends through A and 100 receives through C.
room=benchphase.$$
mkdir -p "$m/A/$room"
strace -f -c -o "$m/../send.strace" "$phase" --phase send 100 "$m/A/$room" >/dev/null
strace -f -c -o "$m/../receive.strace" "$phase" --phase receive 100 "$m/C/$room" >/dev/null
for side in send receive; do
  echo "system calls per $side (of 100):"
  awk 'NR > 2 && $1 !~ /^-/ { calls = ($4 ~ /^[0-9]+$/) ? $4 : 0; name = $NF; if (name != "total" && calls >= 100) printf "  %-14s %6.1f\n", name, calls / 100 } $NF == "total" { printf "  %-14s %6.1f\n", "all", $4 / 100 }' "$m/../$side.strace"
done
rm -rf "${m:?}/A/$room"
