#!/usr/bin/env bash
# Plays battles headless and prints who won, after how long and what the player's tank kept.
#
#   tools/battle_stats.sh [--autopilot] [--seeds N] [--first S] [--seconds T] MODE...
#
# Each battle is a fresh garage (the starter T-34 at level 0, computer tanks at Normal) in a
# throw-away data directory, seeds S .. S+N-1 (default 1 .. 20), at most T seconds of game time
# (default 300). Without --autopilot the player's tank stands still and never fires. Needs a
# built ./build/bronya (make build).
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
game="${BRONYA:-$here/build/bronya}"
autopilot=()
seeds=20
first=1
seconds=300
modes=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --autopilot) autopilot=(--autopilot) ;;
        --seeds) seeds="$2"; shift ;;
        --first) first="$2"; shift ;;
        --seconds) seconds="$2"; shift ;;
        -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
        *) modes+=("$1") ;;
    esac
    shift
done
[[ ${#modes[@]} -gt 0 ]] || { echo "usage: $0 [--autopilot] [--seeds N] [--first S] [--seconds T] MODE..." >&2; exit 2; }
[[ -x "$game" ]] || { echo "$game not found: run make build first" >&2; exit 2; }

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# 60 frames a second headless, a few more for the hangar frame before the battle.
frames=$(( seconds * 60 + 10 ))

for mode in "${modes[@]}"; do
    wins=0 losses=0 hurt=0 dead=0 played=0 total_s=0
    printf '%-12s %5s  %-4s %8s  %-11s %5s  %s\n' mode seed won seconds "player hp" kills result
    for (( seed = first; seed < first + seeds; ++seed )); do
        dir="$work/$mode-$seed"
        mkdir -p "$dir"
        line="$("$game" --headless --data-dir "$dir" --battle "$mode" --seed "$seed" --frames "$frames" \
            "${autopilot[@]}" 2>&1 | grep -a -E 'battle (over|unfinished):' | tail -n 1 || true)"
        played=$(( played + 1 ))
        if [[ -z "$line" ]]; then
            printf '%-12s %5d  (no result line)\n' "$mode" "$seed"
            continue
        fi
        won="$(sed -n 's/.*won=\([01]\).*/\1/p' <<<"$line")"
        [[ "$line" == *unfinished* ]] && won=-
        secs="$(sed -n 's/.*seconds=\([0-9.]*\).*/\1/p' <<<"$line")"
        hp="$(sed -n 's/.* hp=\([^ ]*\).*/\1/p' <<<"$line")"
        kills="$(sed -n 's/.*kills=\([0-9]*\).*/\1/p' <<<"$line")"
        text="$(sed -n 's/.*text=//p' <<<"$line")"
        printf '%-12s %5d  %-4s %8s  %-11s %5s  %s\n' "$mode" "$seed" "$won" "$secs" "$hp" "$kills" "$text"
        case "$won" in 1) wins=$(( wins + 1 )) ;; 0) losses=$(( losses + 1 )) ;; esac
        [[ "${hp%%/*}" != "${hp##*/}" ]] && hurt=$(( hurt + 1 ))
        [[ "${hp%%/*}" == 0 ]] && dead=$(( dead + 1 ))
        total_s=$(( total_s + ${secs%.*} ))
    done
    printf '%s: %d battles, %d won, %d lost, player hurt in %d, destroyed in %d, mean length %d s\n\n' \
        "$mode" "$played" "$wins" "$losses" "$hurt" "$dead" $(( total_s / played ))
done
