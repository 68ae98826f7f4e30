#!/usr/bin/env bash
# `make loadtest`: tools/loadtest.sh once for each client count, then the table of the results in
# the performance notes, between the "loadtest" marker lines (written at the end if missing):
#   tools/loadtest_perf.sh BUILD SECONDS MODE PERF_FILE COUNT...
# Stops at the first run that fails and leaves the notes as they were.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
seconds=${2:?seconds}
mode=${3:?mode}
perf=${4:?performance notes}
shift 4
[ $# -gt 0 ] || set -- 8 32 64

rows=$(mktemp)
trap 'rm -f "$rows" "$rows.new"' EXIT
for n in "$@"; do
  LOADTEST_RESULTS=$rows bash tools/loadtest.sh "$build" "$n" "$seconds" "$mode" || {
    echo "loadtest: the run with $n clients failed; $perf is unchanged" >&2
    exit 1
  }
done

begin='<!-- loadtest: begin (written by make loadtest) -->'
end='<!-- loadtest: end -->'
{
  echo "$begin"
  echo
  echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) cores; server pinned to ${LOADTEST_SERVER_CPUS:-any core}, bots to ${LOADTEST_BOT_CPUS:-any core}:"
  echo "\`make loadtest LOADTEST_SECONDS=$seconds LOADTEST_MODE=$mode LOADTEST_CLIENTS=\"$*\"\`."
  echo
  echo "| clients | bots | measured s | server CPU % of a core | step median ms | step p99 ms | worst p99 ms | RSS start MiB | RSS end MiB | RSS most MiB | down KiB/s per client | up KiB/s per client |"
  echo "| --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- | --- |"
  cat "$rows"
  echo
  echo "$end"
} >"$rows.new"

if grep -qF "$begin" "$perf" && grep -qF "$end" "$perf"; then
  awk -v b="$begin" -v e="$end" -v f="$rows.new" '
    $0 == b { while ((getline line < f) > 0) print line; skip = 1; next }
    $0 == e { skip = 0; next }
    !skip' "$perf" >"$perf.tmp" && mv "$perf.tmp" "$perf"
else
  { echo; echo "## Online arena under load"; echo; cat "$rows.new"; } >>"$perf"
fi
echo "loadtest: the figures are in $perf"
