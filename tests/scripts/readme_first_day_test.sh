#!/usr/bin/env bash
# README's "First day" commands, run as a new administrator would type
# them, in a scratch directory instead of /: each must work as written.
# The only change: the password each "add --password" asks for is given on
# the standard input.
#   readme_first_day_test.sh README.md QUAYADM
set -euo pipefail
readme=$1
quayadm=$(realpath "$2")
root=$(mktemp -d /tmp/orvel-readme-XXXXXX)
trap 'rm -rf "$root"' EXIT
mkdir -p "$root/bin"
ln -s "$quayadm" "$root/bin/quayadm"

# The first indented block after the heading.
block=$(awk '/^## First day/ {inside=1; next}
             inside && /^    / {print substr($0, 5); started=1; next}
             inside && started {exit}' "$readme")
[ -n "$block" ] || { echo "no First day block in $readme"; exit 1; }
script=${block//\/srv\/orvel/$root/srv/orvel}
script=${script//--password/--password-stdin <<<secret}
echo "$script"
PATH="$root/bin:$PATH" bash -euo pipefail -c "$script"
listed=$("$quayadm" -m "$root/srv/orvel/mailroom" list)
for u in ALICE BOB CAROL; do
  grep -q "^$u " <<<"$listed" || { echo "$u is not registered:"; echo "$listed"; exit 1; }
done
grep -q "MAILBOXPATH=$root/srv/orvel/mailboxes" "$root/srv/orvel/ORVELSYS.INI"
echo "README's First day commands work"
