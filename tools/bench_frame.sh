#!/usr/bin/env bash
# The benchmark battle: a team battle of a fixed seed (clear weather) at 1280x720 under a virtual
# display, the player's tank driven by the autopilot where the game has one (else left idle),
# run RUNS times. Reports the median frame rate, and where the game writes --stats the median
# split of a frame (update, render preparation, GL submit and swap), draw calls, triangles and
# live components.
#
# The frame rate is counted from wall time: each run is played twice, WARM frames and WARM+FRAMES
# frames, and the difference gives FRAMES frames without the start-up and the first frames of the
# battle. This works on any build of the game, so older builds can be measured the same way.
#
#   BIN=build/bronya BASE=../old/build/bronya FRAMES=400 WARM=120 RUNS=3 tools/bench_frame.sh
#   PIN=0,1 LP_NUM_THREADS=2 tools/bench_frame.sh     # on two pinned cores
#
# HANGAR=1 measures the idle hangar instead: the processor time (user + system, llvmpipe's
# threads included) per second of wall time at the frame cap (the default setting, 60 or the
# display's rate) and without it (--frame-cap 0), the same start-up-free difference of two runs,
# and the first as a share of the second. A build without a frame cap is measured once, uncapped.
#
#   HANGAR=1 PIN=11-14 BASE=../old/build/bronya tools/bench_frame.sh
set -euo pipefail

BIN=${BIN:-build/bronya}
BASE=${BASE:-}   # another build to measure side by side, run for run (the machine may be busy)
FRAMES=${FRAMES:-400}
WARM=${WARM:-120}
RUNS=${RUNS:-3}
SEED=${SEED:-3}  # a team battle in clear weather
PIN=${PIN:-}

if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "$0" "$@"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
launch=()
[ -n "$PIN" ] && launch=(taskset -c "$PIN")

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {if (NR == 0) print "nan"; else if (NR % 2) print a[(NR+1)/2]; else print (a[NR/2]+a[NR/2+1])/2}'; }
field() { grep -o "\"$1\":[-0-9.e]*" | cut -d: -f2; }

# Plays one run of `bin` and prints its frame rate; its statistics go to $work/<tag>-stats<run>.jsonl.
measure() {  # bin, tag, run
  local bin=$1 tag=$2 r=$3 help
  local args=(--window 1280x720 --battle TeamBattle --seed "$SEED")
  help=$("$bin" --help)
  grep -q -- '--autopilot' <<<"$help" && args+=(--autopilot)
  # Frame pacing off: the benchmark measures how fast frames can be made.
  grep -q -- '--frame-cap' <<<"$help" && args+=(--frame-cap 0)
  local extra=()
  grep -q -- '--stats' <<<"$help" && extra=(--stats "$work/$tag-stats$r.jsonl")
  local dir="$work/data-$tag" t0 t1 t2 t3
  rm -rf "$dir"; t0=$(now)
  "${launch[@]}" "$bin" --data-dir "$dir" "${args[@]}" --frames "$WARM" >/dev/null 2>&1; t1=$(now)
  rm -rf "$dir"; t2=$(now)
  "${launch[@]}" "$bin" --data-dir "$dir" "${args[@]}" --frames $((WARM + FRAMES)) "${extra[@]}" >/dev/null 2>&1
  t3=$(now)
  awk -v n="$FRAMES" -v a="$t0" -v b="$t1" -v c="$t2" -v d="$t3" 'BEGIN {printf "%.2f", n / ((d - c) - (b - a))}'
}

report() {  # bin, tag, fps...
  local bin=$1 tag=$2
  shift 2
  echo "== $bin: median fps $(printf '%s\n' "$@" | median)  (runs: $*)"
  ls "$work/$tag"-stats*.jsonl >/dev/null 2>&1 || return 0
  # The seconds that hold the first WARM frames (start-up, the battle's first frames) are left
  # out, and so is the last, cut short.
  local all="$work/$tag-all.jsonl"
  : >"$all"
  for f in "$work/$tag"-stats*.jsonl; do
    awk -v warm="$WARM" '{ match($0, /"fps":[0-9.]+/); f = substr($0, RSTART + 6, RLENGTH - 6) + 0;
      if (seen >= warm) kept[n++] = $0; seen += f }
      END { for (i = 0; i < n - 1; i++) print kept[i] }' "$f" >>"$all"
  done
  for k in update_ms prepare_ms submit_ms frame_ms draw_calls triangles components; do
    printf '   median %-11s %s\n' "$k" "$(field "$k" <"$all" | median)"
  done
}

# Prints "cpu_seconds wall_seconds" of one hangar run of `bin` of `frames` frames.
hangar_run() {  # bin, frames, cap ("" for the setting)
  local bin=$1 frames=$2 cap=$3 dir="$work/data-hangar" out="$work/time.txt"
  local args=(--window 1280x720 --frames "$frames")
  [ -n "$cap" ] && args+=(--frame-cap "$cap")
  rm -rf "$dir"
  /usr/bin/time -f '%U %S %e' -o "$out" "${launch[@]}" "$bin" --data-dir "$dir" "${args[@]}" >/dev/null 2>&1
  awk '{printf "%.3f %.3f", $1 + $2, $3}' "$out"
}

# CPU per wall second over `FRAMES` hangar frames after `WARM`.
hangar_load() {  # bin, cap
  local a b
  a=$(hangar_run "$1" "$WARM" "$2")
  b=$(hangar_run "$1" $((WARM + FRAMES)) "$2")
  awk -v a="$a" -v b="$b" 'BEGIN {split(a, x, " "); split(b, y, " ");
    printf "%.3f", (y[1] - x[1]) / (y[2] - x[2])}'
}

if [ -n "${HANGAR:-}" ]; then
  [ "$FRAMES" = 400 ] && FRAMES=1200  # 20 s at a 60 fps cap
  echo "hangar, $FRAMES frames after $WARM, $RUNS runs, pin ${PIN:-none}, LP_NUM_THREADS ${LP_NUM_THREADS:-default}"
  hbins=("$BIN")
  [ -n "$BASE" ] && hbins+=("$BASE")
  for b in "${hbins[@]}"; do
    capped=() free=() shares=()
    for r in $(seq "$RUNS"); do
      if "$b" --help | grep -q -- '--frame-cap'; then
        c=$(hangar_load "$b" "") f=$(hangar_load "$b" 0)
        capped+=("$c") free+=("$f")
        shares+=("$(awk -v c="$c" -v f="$f" 'BEGIN {printf "%.1f", 100 * c / f}')")
        echo "$b run $r: capped $c cores, uncapped $f cores (${shares[-1]} %)"
      else
        f=$(hangar_load "$b" "")
        free+=("$f")
        echo "$b run $r: uncapped $f cores"
      fi
    done
    line="== $b: median uncapped $(printf '%s\n' "${free[@]}" | median) cores"
    [ "${#capped[@]}" -gt 0 ] && line+=", capped $(printf '%s\n' "${capped[@]}" | median) cores, median share $(printf '%s\n' "${shares[@]}" | median) %"
    echo "$line"
  done
  exit 0
fi

bins=("$BIN")
[ -n "$BASE" ] && bins+=("$BASE")
for b in "${bins[@]}"; do [ -x "$b" ] || { echo "bench_frame: no game at $b (make build first)" >&2; exit 1; }; done

echo "seed $SEED, $FRAMES frames after $WARM, $RUNS runs, pin ${PIN:-none}, LP_NUM_THREADS ${LP_NUM_THREADS:-default}"
newFps=() baseFps=()
for r in $(seq "$RUNS"); do
  newFps+=("$(measure "$BIN" new "$r")")
  [ -n "$BASE" ] && baseFps+=("$(measure "$BASE" base "$r")")
  echo "run $r: ${newFps[-1]} fps${BASE:+, base ${baseFps[-1]} fps}"
done
report "$BIN" new "${newFps[@]}"
if [ -n "$BASE" ]; then
  report "$BASE" base "${baseFps[@]}"
  a=$(printf '%s\n' "${newFps[@]}" | median) b=$(printf '%s\n' "${baseFps[@]}" | median)
  echo "ratio of medians: $(awk -v a="$a" -v b="$b" 'BEGIN {printf "%.2f", a / b}')"
fi
