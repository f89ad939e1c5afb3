#!/usr/bin/env bash
# The set-up's package step against a stand-in apt-get: it waits out a held lock, gives up
# after its bound with a clear text, and passes any other failure straight on.
set -euo pipefail
. "$(dirname "$0")/../scripts/apt-wait.sh"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/apt-get" <<'FAKE'
#!/usr/bin/env bash
n=$(( $(cat "$CALLS" 2>/dev/null || echo 0) + 1 )); echo "$n" > "$CALLS"
if [ "$n" -le "$LOCKED" ]; then echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 42 (unattended-upgr)"; exit 100; fi
[ "$FAIL" = 1 ] && { echo "E: Unable to locate package nothing"; exit 100; }
echo "installed"
FAKE
chmod +x "$dir/apt-get"
export CALLS="$dir/calls" TABULON_APT_WAIT_STEP=0 FAIL=0
fail() { echo "FAIL: $*" >&2; exit 1; }

# held twice, then free: waits with a message and succeeds
export LOCKED=2 TABULON_APT_WAIT=60; rm -f "$CALLS"
err=$(apt_wait "$dir/apt-get" install x 2>&1 >/dev/null) || fail "a lock that is released must end in success"
[ "$(cat "$CALLS")" = 3 ] || fail "expected 3 runs, got $(cat "$CALLS")"
grep -q "waiting for it to finish" <<<"$err" || fail "no waiting message: $err"

# held for longer than the bound: a clear failure
export LOCKED=1000 TABULON_APT_WAIT=0; rm -f "$CALLS"
if err=$(apt_wait "$dir/apt-get" install x 2>&1 >/dev/null); then fail "a lock never released must fail"; fi
grep -q "still holds the package lock" <<<"$err" || fail "no clear failure text: $err"

# another failure: no waiting, its own exit code
export LOCKED=0 FAIL=1 TABULON_APT_WAIT=60; rm -f "$CALLS"
rc=0; apt_wait "$dir/apt-get" install x >/dev/null 2>&1 || rc=$?
[ "$rc" = 100 ] || fail "expected exit code 100, got $rc"
[ "$(cat "$CALLS")" = 1 ] || fail "another failure must not be retried"
echo ok
