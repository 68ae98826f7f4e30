#!/usr/bin/env bash
# Load run of the online arena on this machine: one bronya-server on 127.0.0.1 and CLIENTS bot
# clients (bronya --headless --server ... --bot MODE), for SECONDS of measurement after every bot
# has joined and the arena has settled:
#   tools/loadtest.sh BUILD [CLIENTS] [SECONDS] [MODE]
# CLIENTS 1 to 64 (default 64), SECONDS 10 to 3600 (default 120), MODE wander (default) or hunt.
# Reports the server's CPU (% of one core, from /proc over the measured time), its step time
# (median and p99, from the server's "ticks:" lines), its memory (RSS) at the start and the end of
# the measurement and its largest, and the traffic per client per second
# (from the server's status lines, ENet's UDP payload with its own headers). Everything it starts is
# stopped when it ends, fails or is interrupted. Logs and the RSS samples stay in BUILD/loadtest/.
# Optional: LOADTEST_SERVER_CPUS and LOADTEST_BOT_CPUS pin the server and the bots (taskset lists),
# LOADTEST_RESULTS appends the result as one Markdown table row to that file.
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:?build directory}
clients=${2:-64}
seconds=${3:-120}
mode=${4:-wander}
server_exe="$build/bronya-server"
game_exe="$build/bronya"
status_every=10
settle=15  # seconds after the last join before measuring

fail() {
  echo "loadtest: $*" >&2
  exit 1
}
[[ $clients =~ ^[0-9]+$ ]] && ((clients >= 1 && clients <= 64)) || fail "CLIENTS must be 1 to 64, not '$clients'"
[[ $seconds =~ ^[0-9]+$ ]] && ((seconds >= 10 && seconds <= 3600)) || fail "SECONDS must be 10 to 3600, not '$seconds'"
[[ $mode == wander || $mode == hunt ]] || fail "MODE must be wander or hunt, not '$mode'"
[ -x "$server_exe" ] && [ -x "$game_exe" ] || fail "no bronya and bronya-server in $build (make build)"

server_pin=()
bot_pin=()
[ -n "${LOADTEST_SERVER_CPUS:-}" ] && server_pin=(taskset -c "$LOADTEST_SERVER_CPUS")
[ -n "${LOADTEST_BOT_CPUS:-}" ] && bot_pin=(taskset -c "$LOADTEST_BOT_CPUS")

out="$build/loadtest"
rm -rf "$out"
mkdir -p "$out"
pids=()
server_pid=""
stop_all() {
  local p
  for p in "${pids[@]}" $server_pid; do kill -TERM "$p" 2>/dev/null; done
  # Everyone stops within a second on SIGTERM; anything still there after three is killed.
  for _ in $(seq 30); do
    local alive=0
    for p in "${pids[@]}" $server_pid; do kill -0 "$p" 2>/dev/null && alive=1; done
    [ $alive -eq 0 ] && break
    sleep 0.1
  done
  for p in "${pids[@]}" $server_pid; do kill -KILL "$p" 2>/dev/null; done
  wait 2>/dev/null
}
trap stop_all EXIT
trap 'echo "loadtest: interrupted" >&2; exit 130' INT TERM

# The server, on a free port of the loopback address.
# Should this script itself be killed, everything still ends by itself: the server after
# --frames steps of 20 ms, each bot after --frames frames of at least 1/60 s, a margin past the run.
lifetime=$((seconds + settle + 120))
"${server_pin[@]}" "$server_exe" --bind 127.0.0.1 --port 0 --max-players 64 --per-address 64 --frames $((lifetime * 50)) \
  --status-every "$status_every" >"$out/server.log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port=$(grep -o 'слушает :[0-9]*' "$out/server.log" | head -1 | cut -d: -f2)
  [ -n "$port" ] && break
  kill -0 "$server_pid" 2>/dev/null || fail "the server did not start: $(cat "$out/server.log")"
  sleep 0.1
done
[ -n "$port" ] || fail "the server did not listen within 10 s"
echo "loadtest: server pid $server_pid on 127.0.0.1:$port; starting $clients $mode bots"

for i in $(seq "$clients"); do
  mkdir -p "$out/bot-$i"
  "${bot_pin[@]}" "$game_exe" --headless --frames $((lifetime * 60)) --server "127.0.0.1:$port" --bot "$mode" \
    --data-dir "$out/bot-$i" >"$out/bot-$i.log" 2>&1 &
  pids+=($!)
  sleep 0.05
done
joined=0
for _ in $(seq 600); do
  joined=$(grep -c 'joined from' "$out/server.log")
  [ "$joined" -ge "$clients" ] && break
  sleep 0.1
done
[ "$joined" -ge "$clients" ] || fail "only $joined of $clients bots joined within 60 s"
echo "loadtest: all $clients joined; settling for ${settle}s, then measuring for ${seconds}s"
sleep "$settle"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$server_pid/stat"; }
# All the bots together (the ones still running).
bot_ticks() {
  local p sum=0 t
  for p in "${pids[@]}"; do
    t=$(awk '{print $14 + $15}' "/proc/$p/stat" 2>/dev/null) && sum=$((sum + t))
  done
  echo "$sum"
}
rss_kib() { awk '/^VmRSS:/ {print $2}' "/proc/$server_pid/status"; }
now() { date +%s.%N; }

status_before=$(grep -c '\] status:' "$out/server.log")
ticks_before=$(grep -c '\] ticks:' "$out/server.log")
t0=$(now)
c0=$(cpu_ticks)
b0=$(bot_ticks)
rss0=$(rss_kib)
rss_max=$rss0
echo "seconds rss_kib" >"$out/rss.txt"
end=$((SECONDS + seconds))
while [ $SECONDS -lt $end ]; do
  sleep 5
  kill -0 "$server_pid" 2>/dev/null || fail "the server died: $(tail -5 "$out/server.log")"
  r=$(rss_kib)
  ((r > rss_max)) && rss_max=$r
  echo "$(awk -v a="$t0" -v b="$(now)" 'BEGIN {printf "%.0f", b - a}') $r" >>"$out/rss.txt"
done
t1=$(now)
c1=$(cpu_ticks)
b1=$(bot_ticks)
rss1=$(rss_kib)

alive=0
for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive=$((alive + 1)); done
# Status lines wholly inside the measured time: skip the first one after the start.
lines=$(grep '\] status:' "$out/server.log" | tail -n +"$((status_before + 2))")
[ -n "$lines" ] || fail "no status line of the server inside the measured time"
read -r in_bps out_bps players <<<"$(sed -E 's/.* ([0-9]+)\/[0-9]+ players, in ([0-9]+) B\/s, out ([0-9]+) B\/s.*/\2 \3 \1/' <<<"$lines" |
  awk '{i += $1; o += $2; p = $3; n++} END {printf "%.0f %.0f %d", i / n, o / n, p}')"
last=$(tail -1 <<<"$lines")
# Step times: the median of the per-period medians and of the per-period p99s, and the worst p99.
tick_lines=$(grep '\] ticks:' "$out/server.log" | tail -n +"$((ticks_before + 2))")
[ -n "$tick_lines" ] || fail "no step-time line of the server inside the measured time"
tick_col() { sed -E 's/.* median ([0-9.]+) ms, p99 ([0-9.]+) ms.*/\1 \2/' <<<"$tick_lines" | cut -d' ' -f"$1" | sort -g; }
mid() { awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
tick_median=$(tick_col 1 | mid)
tick_p99=$(tick_col 2 | mid)
tick_p99_max=$(tick_col 2 | tail -1)
cpu=$(awk -v a="$c0" -v b="$c1" -v t="$ticks" -v s="$t0" -v e="$t1" 'BEGIN {printf "%.2f", (b - a) / t / (e - s) * 100}')
bot_cpu=$(awk -v a="$b0" -v b="$b1" -v t="$ticks" -v s="$t0" -v e="$t1" -v n="$clients" \
  'BEGIN {printf "%.1f", (b - a) / t / (e - s) * 100 / n}')
down=$(awk -v o="$out_bps" -v n="$clients" 'BEGIN {printf "%.1f", o / n / 1024}')
up=$(awk -v i="$in_bps" -v n="$clients" 'BEGIN {printf "%.1f", i / n / 1024}')
mib() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }

echo "loadtest: $clients $mode bots ($alive still running, $players players on the server), ${seconds}s measured"
echo "  server CPU:     $cpu % of one core"
echo "  bots:           $bot_cpu % of one core each, on average"
echo "  server memory:  $(mib "$rss0") MiB at the start, $(mib "$rss1") MiB at the end, $(mib "$rss_max") MiB at most"
echo "  server step:    median $tick_median ms, p99 $tick_p99 ms (worst p99 $tick_p99_max ms) of the 20 ms step"
echo "  per client:     $down KiB/s down, $up KiB/s up (server total: out $out_bps B/s, in $in_bps B/s)"
echo "  last status:    ${last#*status: }"
if [ -n "${LOADTEST_RESULTS:-}" ]; then
  echo "| $clients | $mode | $seconds | $cpu | $tick_median | $tick_p99 | $tick_p99_max | $(mib "$rss0") | $(mib "$rss1") | $(mib "$rss_max") | $down | $up |" >>"$LOADTEST_RESULTS"
fi
[ "$alive" -eq "$clients" ] || fail "$((clients - alive)) bots stopped during the run (see $out/bot-*.log)"
[ "$players" -eq "$clients" ] || fail "the server had $players players at the end, not $clients"
