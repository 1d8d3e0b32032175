#!/usr/bin/env bash
# A one-node GlusterFS volume mounted several times through FUSE, each
# mount standing for one host of a site that shares a mailroom.
#
#   scripts/netfs.sh up N        install (when missing), start, mount N times
#   scripts/netfs.sh down        unmount and stop what `up` started
#   scripts/netfs.sh status      what is up
#   scripts/netfs.sh mounts      the mount points, one a line
#   scripts/netfs.sh host CMD... CMD in a mount namespace of its own with a
#                                private /dev/shm, as on another machine
#   scripts/netfs.sh restart [volume|brick]
#                                stop and start the volume, or kill its
#                                brick process and start it again
#   scripts/netfs.sh mount X     mount X (a letter) again, or one more host
#   scripts/netfs.sh drop X lazy|kill
#                                take mount X away under the processes using
#                                it: a lazy unmount, or its client process
#                                killed (its mount then answers ENOTCONN)
#
# Everything lives under $ORVEL_NETFS_DIR (default /tmp/orvel-netfs): a
# glusterd with its own volfile, working and run directories, pid file and
# cli socket on a loopback address of its own (127.0.x.y, from the
# directory's name), the brick, the mounts A, B, C...  Only
# processes named by pid files there are ever stopped.  Needs root and
# /dev/fuse.  Mount options for the client: ORVEL_NETFS_MOUNT_OPTS (for
# example "--direct-io-mode=enable"); ORVEL_NETFS_STOCK=1 leaves the
# volume's options as GlusterFS sets them.
set -euo pipefail

dir=${ORVEL_NETFS_DIR:-/tmp/orvel-netfs}
# Bricks fetch their volfile from the default port of their address, so
# volumes of different directories (two build trees testing at once) get
# loopback addresses and brick ports of their own, told by the directory.
port=24007
tag=$(printf %s "$dir" | cksum | cut -d' ' -f1)
addr=${ORVEL_NETFS_ADDR:-127.0.$((tag % 250 + 2)).$((tag / 250 % 250 + 2))}
base_port=${ORVEL_NETFS_BRICK_PORT:-$((49200 + tag % 300 * 50))}
volume=orvel
sock=$dir/glusterd.socket

die() { echo "netfs: $*" >&2; exit 1; }
cli() { gluster --mode=script --glusterd-sock="$sock" --log-file="$dir/log/cli.log" "$@"; }
alive() { [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null; }
letters() { printf '%s\n' A B C D E F G H | head -n "$1"; }

install_missing() {
  local missing=()
  for p in glusterfs-server glusterfs-client; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} = 0 ] && return 0
  [ "$(id -u)" = 0 ] || die "needs root to install ${missing[*]}"
  # An empty package list on a new machine: read it once.
  apt-cache policy glusterfs-server 2>/dev/null | grep -q 'Candidate: [0-9]' || apt-get update -q >/dev/null
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}" >/dev/null
}

start_glusterd() {
  alive "$dir/glusterd.pid" && return 0
  mkdir -p "$dir/work" "$dir/run" "$dir/log"
  cat >"$dir/glusterd.vol" <<EOF
volume management
    type mgmt/glusterd
    option working-directory $dir/work
    option run-directory $dir/run
    option logging-directory $dir/log
    option glusterd-sockfile $sock
    option transport-type socket
    option transport.socket.bind-address $addr
    option transport.socket.listen-port $port
    option transport.socket.read-fail-log off
    option ping-timeout 0
    option event-threads 1
    option base-port $base_port
    option max-port $((base_port + 40))
end-volume
EOF
  glusterd -f "$dir/glusterd.vol" -p "$dir/glusterd.pid" -l "$dir/log/glusterd.log" \
    --xlator-option "management.transport.socket.bind-address=$addr"
  local deadline=$((SECONDS + 30))
  until cli volume list >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || die "glusterd did not answer (see $dir/log/glusterd.log)"
    sleep 0.3
  done
}

make_volume() {
  if ! cli volume info "$volume" >/dev/null 2>&1; then
    mkdir -p "$dir/brick"
    # A brick on the root file system and on a loopback address: both
    # need force.
    cli volume create "$volume" "$addr:$dir/brick/$volume" force >/dev/null
  fi
  cli volume info "$volume" | grep -q '^Status: Started' || cli volume start "$volume" force >/dev/null
  # What a mailroom needs of a GlusterFS volume (see the README): clients
  # told at once of names and attributes changed through other clients;
  # no file contents kept by the client beyond the kernel's cache
  # (quick-read serves a small file's old bytes for up to a second, even
  # to a reader that holds its lock and dropped its cache); and look-ups
  # answered by the server, not by the client's metadata cache
  # (stat-prefetch), which can still lead a name to the file it named a
  # moment ago.
  # ORVEL_NETFS_STOCK=1 keeps the stock options, to measure without them.
  if [ "${ORVEL_NETFS_STOCK:-0}" != 1 ]; then
    cli volume set "$volume" features.cache-invalidation on >/dev/null
    cli volume set "$volume" performance.cache-invalidation on >/dev/null
    cli volume set "$volume" performance.quick-read off >/dev/null
    cli volume set "$volume" performance.stat-prefetch off >/dev/null
  fi
}

mount_one() {
  local m=$dir/mnt/$1
  mkdir -p "$m" 2>/dev/null || true
  # A mount whose client died answers nothing: off with it first.  One
  # whose client lives is waiting for the volume.
  if ! stat "$m" >/dev/null 2>&1; then
    alive "$dir/client-$1.pid" && die "mount $1 does not answer (is the volume started?)"
    umount -l "$m" 2>/dev/null || true
  fi
  mountpoint -q "$m" && return 0
  # shellcheck disable=SC2086
  glusterfs --volfile-server=$addr --volfile-server-port="$port" --volfile-id="$volume" \
    --pid-file="$dir/client-$1.pid" --log-file="$dir/log/client-$1.log" ${ORVEL_NETFS_MOUNT_OPTS:-} "$m"
  local deadline=$((SECONDS + 20))
  until mountpoint -q "$m" && stat -f -c %T "$m" | grep -qi fuse; do
    [ $SECONDS -lt $deadline ] || die "mount $1 did not come up (see $dir/log/client-$1.log)"
    sleep 0.2
  done
}

up() {
  local n=${1:-2}
  [[ $n =~ ^[1-8]$ ]] || die "up takes a count of mounts from 1 to 8"
  [ "$(id -u)" = 0 ] || die "needs root"
  [ -c /dev/fuse ] || die "no /dev/fuse"
  install_missing
  mkdir -p "$dir"
  start_glusterd
  make_volume
  for h in $(letters "$n"); do mount_one "$h"; done
  chmod 1777 "$dir/mnt/A"
  mounts
}

down() {
  [ -d "$dir" ] || return 0
  for m in "$dir"/mnt/*; do
    [ "$m" != "$dir/mnt/*" ] || continue
    # A mount whose client was killed fails even a stat: lazily, then.
    if ! stat "$m" >/dev/null 2>&1; then umount -l "$m" || true
    elif mountpoint -q "$m"; then umount "$m" 2>/dev/null || umount -l "$m"; fi
  done
  for p in "$dir"/client-*.pid; do
    [ -f "$p" ] && alive "$p" && kill "$(cat "$p")" 2>/dev/null
  done
  if alive "$dir/glusterd.pid"; then
    cli volume stop "$volume" force >/dev/null 2>&1 || true
  fi
  # Brick processes that outlived the stop, by the pid files glusterd keeps.
  while IFS= read -r p; do
    alive "$p" && kill "$(cat "$p")" 2>/dev/null
  done < <(find "$dir/run" -name '*.pid' 2>/dev/null)
  alive "$dir/glusterd.pid" && kill "$(cat "$dir/glusterd.pid")"
  local deadline=$((SECONDS + 10))
  while alive "$dir/glusterd.pid" && [ $SECONDS -lt $deadline ]; do sleep 0.2; done
  rm -rf "$dir"
}

mounts() {
  for m in "$dir"/mnt/*; do mountpoint -q "$m" 2>/dev/null && echo "$m"; done
  return 0
}

status() {
  if alive "$dir/glusterd.pid"; then echo "glusterd: running (pid $(cat "$dir/glusterd.pid"), port $port)"
  else echo "glusterd: not running"; fi
  [ -S "$sock" ] && cli volume info "$volume" 2>/dev/null | grep -E '^(Volume Name|Status|Brick1):' || true
  for m in "$dir"/mnt/*; do
    [ -d "$m" ] || continue
    if mountpoint -q "$m"; then echo "mount $(basename "$m"): $m"; else echo "mount $(basename "$m"): not mounted"; fi
  done
}

# The volume stopped and started, or its brick process killed and started
# again; each client mount reconnects by itself.
restart() {
  case ${1:-volume} in
    volume) cli volume stop "$volume" force >/dev/null ;;
    brick)
      local p found=0
      while IFS= read -r p; do
        alive "$p" || continue
        local pid deadline=$((SECONDS + 10))
        pid=$(cat "$p")
        kill -KILL "$pid"
        # Gone, or a zombie nobody reaps: glusterd takes a pid that
        # answers for a running brick and would not start another.
        while kill -0 "$pid" 2>/dev/null && [ "$(ps -o stat= -p "$pid")" != Z ]; do
          [ $SECONDS -lt $deadline ] || die "brick process $pid did not end"
          sleep 0.1
        done
        rm -f "$p"
        found=1
      done < <(find "$dir/run" -path "*vols/$volume/*" -name '*.pid' 2>/dev/null)
      [ $found = 1 ] || die "no brick process of $volume" ;;
    *) die "restart takes volume or brick" ;;
  esac
  sleep 1
  cli volume start "$volume" force >/dev/null
}

drop() {
  local m=$dir/mnt/$1 p=$dir/client-$1.pid
  mountpoint -q "$m" || die "mount $1 is not up"
  case $2 in
    lazy)
      umount -l "$m"
      # Its client lives on while anything holds a file of the detached
      # mount, with the pid file locked: a new mount needs a new one.
      [ -f "$p" ] && mv "$p" "$dir/client-$1-detached-$(cat "$p").pid" ;;
    kill)
      alive "$p" || die "no client process for mount $1"
      kill -KILL "$(cat "$p")"
      local deadline=$((SECONDS + 10))
      while alive "$p"; do
        [ $SECONDS -lt $deadline ] || die "the client of mount $1 did not end"
        sleep 0.1
      done ;;
    *) die "drop takes lazy or kill" ;;
  esac
}

# A host of its own: the mounts are shared, /dev/shm (where senders of one
# host meet to flush together) is not.
host() {
  exec unshare -m --propagation private sh -c 'mount -t tmpfs -o mode=1777 orvel-host-shm /dev/shm && exec "$@"' host "$@"
}

case ${1:-} in
  up) up "${2:-2}" ;;
  down) down ;;
  status) status ;;
  mounts) mounts ;;
  restart) restart "${2:-}" ;;
  mount) [[ ${2:-} =~ ^[A-H]$ ]] || die "mount takes a letter A to H"; mount_one "$2"; echo "$dir/mnt/$2" ;;
  drop) [[ ${2:-} =~ ^[A-H]$ ]] || die "drop takes a letter A to H"; drop "$2" "${3:-}" ;;
  host) shift; host "$@" ;;
  *) die "usage: netfs.sh up N | down | status | mounts | restart [volume|brick] | mount X | drop X lazy|kill | host CMD..." ;;
esac
