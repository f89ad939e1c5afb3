#!/usr/bin/env bash
# Builds the fuzz targets with clang in build-fuzz/ and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target ...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
shift || true
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(inifile languagefile folderarchive recordcard definitionzip covers jetreader)
[ -f "$root/build-fuzz/CMakeCache.txt" ] || cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DTABULON_FUZZ=ON >/dev/null
cmake --build "$root/build-fuzz" -j"${JOBS:-3}" --target $(printf 'fuzz_%s ' "${targets[@]}")
for t in "${targets[@]}"; do
  corpus="$root/build-fuzz/corpus/$t"
  mkdir -p "$corpus"
  seeds=()
  extra=()
  # The Jet reader starts from the shared fixtures, whole files (libFuzzer cuts inputs at 1 MB
  # unless told otherwise).
  if [ "$t" = jetreader ]; then
    fixtures=${TABULON_JET_FIXTURES:-$root/../shared/fixtures/jet}
    [ -d "$fixtures" ] && seeds=("$fixtures")
    extra=(-max_len=4194304)
  fi
  echo "== fuzz_$t for ${seconds}s"
  ( cd "$root/build-fuzz" && ASAN_OPTIONS=detect_leaks=0 "bin/fuzz_$t" -max_total_time="$seconds" -timeout=10 \
      -rss_limit_mb=2048 -print_final_stats=1 ${extra[@]+"${extra[@]}"} "$corpus" ${seeds[@]+"${seeds[@]}"} 2>&1 | grep -E "^(stat::|==|SUMMARY|Done|INFO: -max_total_time)" || true )
done
