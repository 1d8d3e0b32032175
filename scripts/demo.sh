#!/usr/bin/env bash
# Builds if needed, makes a demo installation under demo/ (a mailroom made
# with quayadm, users with settings files, mailboxes) and starts orvelvio on
# it as the demo user.  Usage: scripts/demo.sh [USER] [orvelvio switches...]
# The users are ALICE (the default), BOB and CAROL, without passwords.
# "scripts/demo.sh BOB" in a second terminal opens BOB on the same mailroom.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ORVEL_BUILD:-$root/build}
demo=${ORVEL_DEMO:-$root/demo}
user=${1:-ALICE}
shift || true

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" >/dev/null

quayadm="$build/tools/quayadm/quayadm"
orvelvio="$build/shell/orvelvio"
quaynet="$build/dispatcher/quaynet.so"
seed="$build/tools/demoseed/demoseed"

if [ ! -f "$demo/mailroom/NAMES.DAT" ]; then
  mkdir -p "$demo"
  "$quayadm" init "$demo/mailroom" >/dev/null
  for u in ALICE BOB CAROL; do
    "$quayadm" -m "$demo/mailroom" add "$u" </dev/null >/dev/null
  done
  mkdir -p "$demo/mailboxes"
  # Settings shared by the installation; each user's own MAIL.INI sits in
  # a directory under USERS_DIR whose NAME.TXT names the user.
  printf 'OS2_DISPATCHER=%s\r\nDATA=%s\r\nUSERS_DIR=%s\r\nMAILBOXPATH=%s\r\n' \
    "$quaynet" "$demo/mailroom" "$demo/users" "$demo/mailboxes" >"$demo/ORVELSYS.INI"
  for u in ALICE BOB CAROL; do
    mkdir -p "$demo/users/$u"
    printf '%s\r\n' "$u" >"$demo/users/$u/NAME.TXT"
    printf '; Settings of %s\r\nWARN_DELETE=Y\r\nINCOMING_ACTION=BEEP,POPUP\r\nAUTO_SELF=Y\r\n' \
      "$u" >"$demo/users/$u/mail.ini"
  done
  # ---- address books and mailing lists (scripts/demo_names.sh) ----
  "$root/scripts/demo_names.sh" "$demo" ALICE BOB CAROL
  # ---- end of address books and mailing lists ----
  if [ -x "$seed" ]; then
    "$seed" "$demo/mailboxes" ALICE >/dev/null
  fi
fi

cd "$demo"
export ORVELSYS="$demo"
export ORVELUSER="$user"
exec "$orvelvio" "$@"
