#!/usr/bin/env bash
# Builds what the programs need, makes a demo installation under demo/ (a
# mailroom made with quayadm, users with settings files, mailboxes with
# sample mail) and starts orvelvio on it as the demo user.
#   scripts/demo.sh [--reset] [USER] [orvelvio switches...]
# The users are ALICE (the default), BOB and CAROL, without passwords.
# "scripts/demo.sh BOB" in a second terminal opens BOB on the same mailroom.
# --reset throws the demo installation away and makes it afresh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVEL_BUILD:-$root/build}
demo=${ORVEL_DEMO:-$root/demo}

reset=0
if [ "${1:-}" = "--reset" ]; then
  reset=1
  shift
fi
user=${1:-ALICE}
shift || true

# The screen is 80x25: ask the terminal for it, as orvelvio does, and say
# what to do when it does not obey.
if size=$(stty size 2>/dev/null); then
  rows=${size% *}
  cols=${size#* }
  if [ "$rows" -lt 25 ] || [ "$cols" -lt 80 ]; then
    printf '\033[8;%d;%dt' "$((rows < 25 ? 25 : rows))" "$((cols < 80 ? 80 : cols))"
    sleep 0.5
    size=$(stty size)
    rows=${size% *}
    cols=${size#* }
  fi
  if [ "$rows" -lt 25 ] || [ "$cols" -lt 80 ]; then
    echo "Orvel needs a terminal of at least 80 columns by 25 rows; this one has $cols columns by $rows rows." \
      "Make the window at least 80x25 (drag its edge, or set the size in the terminal's profile) and start again." >&2
    exit 1
  fi
fi

"$root/scripts/install-deps.sh" programs
ORVEL_PROGRESS=1 "$root/scripts/build.sh" programs

quayadm="$build/bin/quayadm"
orvelvio="$build/bin/orvelvio"
seed="$build/tools/demoseed/demoseed"

# Settings values hold 71 characters, so the demo's paths are short drive
# paths whatever the clone's path: D: is the demo, L: the library.
export ORVEL_DRIVES="C=/,D=$demo,L=$build/lib/orvel,H=$build/share/orvel"

if [ "$reset" = 1 ]; then
  rm -rf "$demo"
fi
if [ ! -f "$demo/mailroom/NAMES.DAT" ]; then
  rm -rf "$demo"
  mkdir -p "$demo/mailboxes"
  "$quayadm" init "$demo/mailroom" >/dev/null
  for u in ALICE BOB CAROL; do
    "$quayadm" -m "$demo/mailroom" add "$u" </dev/null >/dev/null
  done
  # Settings shared by the installation; each user's own MAIL.INI sits in
  # a directory under USERS_DIR whose NAME.TXT names the user.
  printf 'OS2_DISPATCHER=L:\\QUAYNET.SO\r\nDATA=D:\\MAILROOM\r\nUSERS_DIR=D:\\USERS\r\nMAILBOXPATH=D:\\MAILBOXES\r\n' \
    >"$demo/ORVELSYS.INI"
  for u in ALICE BOB CAROL; do
    mkdir -p "$demo/users/$u"
    printf '%s\r\n' "$u" >"$demo/users/$u/NAME.TXT"
    printf '; Settings of %s\r\nWARN_DELETE=Y\r\nINCOMING_ACTION=BEEP,POPUP\r\nAUTO_SELF=Y\r\n' \
      "$u" >"$demo/users/$u/mail.ini"
  done
  # ---- address books and mailing lists (scripts/demo_names.sh) ----
  "$root/scripts/demo_names.sh" "$demo" ALICE BOB CAROL
  # ---- end of address books and mailing lists ----
  for u in ALICE BOB CAROL; do
    "$seed" 'D:\MAILBOXES' "$u" ALICE BOB CAROL >/dev/null
  done
  # A value that names a file of the demo by its host path goes through D:
  # instead ("/" serves as "\"), so it fits the 71 characters of a setting.
  for f in "$demo/ORVELSYS.INI" "$demo"/users/*/mail.ini; do
    tmp="$f.tmp"
    while IFS= read -r line || [ -n "$line" ]; do
      printf '%s\n' "${line//"=$demo/"/=D:/}"
    done <"$f" >"$tmp"
    mv "$tmp" "$f"
  done
fi

# Each user starts in a folder of its own (its MAIL.INI's), so what the
# client keeps in the start directory, such as the auto-login list
# default.nmy, is that user's alone.
upper=$(printf '%s' "$user" | tr '[:lower:]' '[:upper:]')
if [ ! -d "$demo/users/$upper" ]; then
  echo "There is no demo user $user; the demo users are ALICE, BOB and CAROL." >&2
  exit 2
fi
cd "$demo/users/$upper"
# Through the drive: the clone's own path may be longer than a path holds.
export ORVELSYS='D:\'
export ORVELUSER="$user"
exec "$orvelvio" "$@"
