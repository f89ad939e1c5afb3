# Sourced by setup.sh. apt_wait runs an apt-get command and, while another package
# installation holds the package lock (the system's automatic updates do so on a fresh
# machine), tries again every TABULON_APT_WAIT_STEP seconds (5) for at most
# TABULON_APT_WAIT seconds (600), then fails with a clear text.
apt_wait() {
  local limit=${TABULON_APT_WAIT:-600} step=${TABULON_APT_WAIT_STEP:-5} waited=0 rc log
  log=$(mktemp)
  while :; do
    set +e
    "$@" 2>&1 | tee "$log"
    rc=${PIPESTATUS[0]}
    set -e
    if [ "$rc" -eq 0 ] || ! grep -qiE "could not get lock|unable to acquire the dpkg frontend lock|unable to lock" "$log"; then
      rm -f "$log"
      return "$rc"
    fi
    if [ "$waited" -ge "$limit" ]; then
      rm -f "$log"
      echo "Another package installation still holds the package lock after ${limit} s; run this again once it has finished." >&2
      return 1
    fi
    [ "$waited" -eq 0 ] && echo "Another package installation is running; waiting for it to finish (at most ${limit} s)..." >&2
    sleep "$step"
    waited=$((waited + step))
  done
}
