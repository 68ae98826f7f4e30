#!/usr/bin/env bash
# Runs every fuzz target built in BUILD/fuzz for SECONDS each, all targets at once, each in one
# process: tools/fuzz.sh BUILD SECONDS. The corpus each run grows is kept in BUILD/fuzz-corpus/NAME
# (seeded from fuzz/corpus/NAME); a crashing input is written there as crash-* and the run fails.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
seconds=${2:?seconds per target}

shopt -s nullglob
targets=("$build"/fuzz/fuzz-*)
if [ ${#targets[@]} -eq 0 ]; then
  echo "fuzz.sh: no fuzz targets in $build/fuzz" >&2
  exit 1
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
pids=()
names=()
for exe in "${targets[@]}"; do
  name=${exe##*/fuzz-}
  corpus="$build/fuzz-corpus/$name"
  mkdir -p "$corpus"
  [ -d "fuzz/corpus/$name" ] && cp -n "fuzz/corpus/$name"/* "$corpus"/ 2>/dev/null || true
  args=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 -print_final_stats=1
        -artifact_prefix="$corpus/")
  [ -f "fuzz/$name.dict" ] && args+=(-dict="fuzz/$name.dict")
  "$exe" "${args[@]}" "$corpus" >"$build/fuzz-$name.log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  name=${names[$i]}
  if wait "${pids[$i]}"; then
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/fuzz-$name.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz-$name: ok, $runs inputs in ${seconds}s"
  else
    failed=1
    echo "fuzz-$name: FAILED; last lines of $build/fuzz-$name.log:" >&2
    tail -n 40 "$build/fuzz-$name.log" >&2
  fi
done
exit $failed
