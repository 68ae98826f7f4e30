#!/usr/bin/env bash
# Long headless battles of every mode under ASan and UBSan with random seeds, for a set time:
#   tools/soak.sh BUILD SECONDS [JOBS]
# BUILD holds a sanitizer build of the game (make asan-game makes one). Each run plays one battle of
# SOAK_FRAMES frames (default 10800, three minutes of game time) with the autopilot driving the
# player's tank when the game has one (--autopilot), else the tank stands and the battle is fought
# around it. A run that exits non-zero or prints a sanitizer report is kept in BUILD/soak/ with its
# command line; the summary at the end is what docs/reliability.md records.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
seconds=${2:?seconds}
jobs=${3:-4}
frames=${SOAK_FRAMES:-10800}
game="$build/bronya"
[ -x "$game" ] || { echo "soak.sh: no game at $game" >&2; exit 1; }

modes=(Survival TeamBattle Hide Boss Hunt Destroy CaptureFlag Convoy)
autopilot=""
if "$game" --help | grep -q -- '--autopilot'; then autopilot="--autopilot"; fi
out="$build/soak"
rm -rf "$out"
mkdir -p "$out"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tools/lsan.supp:print_suppressions=0}

# One battle; prints "mode seed status seconds".
run_one() {
  local n=$1 mode=$2 seed=$3 dir="$out/run-$1"
  mkdir -p "$dir/data"
  local cmd=("$game" --headless --battle "$mode" --seed "$seed" --frames "$frames" --data-dir "$dir/data")
  [ -n "$autopilot" ] && cmd+=("$autopilot")
  local start=$SECONDS
  "${cmd[@]}" >"$dir/log" 2>&1
  local status=$?
  if [ $status -eq 0 ] && ! grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$dir/log"; then
    rm -rf "$dir"
  else
    echo "${cmd[*]}" >"$dir/command"
    [ $status -eq 0 ] && status=99
  fi
  echo "$mode $seed $status $((SECONDS - start))"
}

echo "soak: ${seconds}s, $jobs at once, $frames frames a battle, ${autopilot:-no autopilot}"
deadline=$((SECONDS + seconds))
n=0
results="$out/results"
: >"$results"
while [ $SECONDS -lt $deadline ]; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  [ $SECONDS -ge $deadline ] && break
  mode=${modes[$((n % ${#modes[@]}))]}
  seed=$(( (RANDOM << 15 | RANDOM) ))
  run_one "$n" "$mode" "$seed" >>"$results" &
  n=$((n + 1))
done
wait

total=$(wc -l <"$results")
failed=$(awk '$3 != 0' "$results" | wc -l)
echo "soak: $total battles, $failed failed"
for m in "${modes[@]}"; do
  awk -v m="$m" '$1 == m { c++; t += $4; if ($3 != 0) f++ } END { if (c) printf "  %-12s %3d battles, %d failed, %ds each on average\n", m, c, f, t / c }' "$results"
done
awk '$3 != 0 { print "  FAILED: " $1 " seed " $2 " status " $3 }' "$results"
[ "$failed" -eq 0 ]
