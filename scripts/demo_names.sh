#!/usr/bin/env bash
# Address books and mailing lists of the demo installation: a public
# address book and public mailing lists named in ORVELSYS.INI, and for each
# user a personal address book and mailing lists named in its MAIL.INI.
# Usage: scripts/demo_names.sh DEMO_DIR USER...
set -euo pipefail
demo=$1
shift

crlf() { printf '%s\r\n' "$@"; }

mkdir -p "$demo/public"
crlf '[THEIR]' 'ALICE' 'BOB' 'CAROL' 'HELP DESK;BOB' >"$demo/public/public.nmt"
crlf '[MAILLIST]' '>*EVERYONE' 'ALICE' 'BOB' 'CAROL' '>*SUPPORT' 'HELP DESK' 'CAROL' >"$demo/public/public.nmg"
crlf "AUXTHEIRS=$demo/public/public.nmt" "AUXGROUP=$demo/public/public.nmg" 'USEPUBLIC=Y' \
  >>"$demo/ORVELSYS.INI"

for u in "$@"; do
  dir="$demo/users/$u"
  others=()
  for o in "$@"; do [ "$o" != "$u" ] && others+=("$o"); done
  {
    crlf '[THEIR]'
    for o in "${others[@]}"; do crlf "$o"; done
    crlf "TEAM LEAD;${others[0]}"
  } >"$dir/personal.nmt"
  {
    crlf '[MAILLIST]' '>*FRIENDS'
    for o in "${others[@]}"; do crlf "$o"; done
    crlf '>*ALL OF US' '*EVERYONE' '*FRIENDS'
  } >"$dir/personal.nmg"
  crlf "THEIRS=$dir/personal.nmt" "GROUP=$dir/personal.nmg" >>"$dir/mail.ini"
done
