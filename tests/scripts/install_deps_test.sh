#!/usr/bin/env bash
# scripts/install-deps.sh against stand-ins for dpkg-query, id, sudo and
# apt-get: nothing is asked when nothing is missing, and each set asks for
# exactly its own packages.
set -euo pipefail
script=$1
stubs=$(mktemp -d)
trap 'rm -rf "$stubs"' EXIT
calls=$stubs/calls

# dpkg-query: installed unless named in $MISSING.
cat >"$stubs/dpkg-query" <<'STUB'
#!/usr/bin/env bash
pkg=${!#}
for m in $MISSING; do [ "$m" = "$pkg" ] && exit 1; done
echo 'install ok installed'
STUB
printf '#!/usr/bin/env bash\necho 1000\n' >"$stubs/id"
printf '#!/usr/bin/env bash\necho "sudo $*" >>"%s"\n' "$calls" >"$stubs/sudo"
printf '#!/usr/bin/env bash\necho "apt-get $*" >>"%s"\n' "$calls" >"$stubs/apt-get"
chmod +x "$stubs"/*

fail() { echo "FAIL: $*" >&2; exit 1; }
run() {  # MISSING set ... -> the calls made
  : >"$calls"
  MISSING="$1" PATH="$stubs:$PATH" bash "$script" "$2" >/dev/null
  cat "$calls"
}

for set in programs tests bench; do
  [ -z "$(run "" "$set")" ] || fail "$set asked apt or sudo with nothing missing"
done
# The programs never ask for what only the tests need.
out=$(run "libgtest-dev libvterm-dev libclang-rt-dev" programs)
[ -z "$out" ] || fail "programs asked for test packages: $out"
out=$(run "libgtest-dev libvterm-dev libclang-rt-dev libncurses-dev" programs)
echo "$out" | grep -q "sudo apt-get install -y -q --no-install-recommends libncurses-dev$" ||
  fail "programs did not install just libncurses-dev: $out"
out=$(run "libgtest-dev libvterm-dev" tests)
echo "$out" | grep -q "install -y -q --no-install-recommends libgtest-dev libvterm-dev$" ||
  fail "tests did not install its packages: $out"
# Version-free names only.
if grep -Eq -- '-[0-9]+-dev' "$script"; then fail "a versioned package name"; fi
if MISSING="" PATH="$stubs:$PATH" bash "$script" nonsense 2>/dev/null; then fail "an unknown set was accepted"; fi
echo ok
