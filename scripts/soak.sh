#!/usr/bin/env bash
# scripts/soak.sh BIN_DIR [MINUTES]: zetctl against zetsim on a faulty line for MINUTES (default 10).
# Started by `./run soak [MINUTES]`, which builds BIN_DIR first.
#
# zetsim runs the demo line with faults on every answer (scripts/soak-scenario.json: 1 % damaged
# check values, 5 % lost answers, 2 % stray bytes, besides the demo's own noisy terminals). Every
# zetctl operation that only reads runs over the demo's addresses again and again. A failure is:
#   - a zetctl run that does not end within its time bound (a hang),
#   - an exit status other than 0 or 1 (a crash, a signal, a usage error),
#   - an address of the list without a result text in the output,
#   - zetsim gone, or its resident memory at the end more than 10 % above that after the first round,
#   - zetctl's resident memory growing more than 10 % during a 5 s linestats run.
# Prints a summary; exits 1 on any failure.
set -uo pipefail

bin=${1:?usage: soak.sh BIN_DIR [MINUTES]}
minutes=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
scenario="$here/soak-scenario.json"
addresses="1-7,12,20,30,40,41"
address_count=12
work=$(mktemp -d "${TMPDIR:-/tmp}/zetsoak-XXXXXX")
export ZETTOOLS_HOME="$work/home" ZETTOOLS_PORTS=

sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

rss_kb() { awk '/^VmRSS:/ {print $2}' "/proc/$1/status" 2>/dev/null; }

"$bin/zetsim" --scenario "$scenario" >"$work/zetsim.out" 2>"$work/zetsim.err" &
sim_pid=$!
# zetsim prints its device once it is ready.
for _ in $(seq 100); do
  [ -s "$work/zetsim.out" ] && break
  sleep 0.1
done
port=$(head -1 "$work/zetsim.out")
if [ -z "$port" ]; then
  echo "soak: zetsim did not start: $(cat "$work/zetsim.err")" >&2
  exit 1
fi

# name | time bound in seconds | zetctl arguments; ADDRS is replaced by the address list.
operations=(
  "identify|60|identify ADDRS"
  "poll|60|poll ADDRS"
  "version|90|version ADDRS"
  "clock read|60|clock read ADDRS"
  "inputs|60|inputs ADDRS"
  "screen|90|screen ADDRS"
  "nvram read|60|nvram read ADDRS"
  "fifo count|60|fifo count ADDRS"
  "serial read|60|serial read ADDRS"
  "params read|90|params read ADDRS"
  "channel identify|60|--channel identify ADDRS"
  "channel poll|60|--channel poll ADDRS"
  "linestats|60|linestats ADDRS --seconds 5"
  "scan --commission|240|scan --commission"
)

declare -A runs fails
failures=0
fail() {
  echo "soak: FAIL $1: $2" >&2
  fails[$1]=$(( ${fails[$1]:-0} + 1 ))
  failures=$((failures + 1))
}

# Every address of the list must have a result line (JSON output: one object a terminal).
check_results() {
  local name=$1 out=$2 seen
  seen=$(grep -o '"address":[0-9]*' "$out" | sort -u | wc -l)
  if ! grep -q '"resultText"' "$out" || [ "$seen" -lt "$address_count" ]; then
    fail "$name" "$seen of $address_count addresses have a result: $(head -c 300 "$out")"
  fi
}

run_one() {
  local name=$1 bound=$2 args=$3 out="$work/out" err="$work/err" status
  runs[$name]=$(( ${runs[$name]:-0} + 1 ))
  # shellcheck disable=SC2086 # the arguments are words on purpose
  timeout -k 5 "$bound" "$bin/zetctl" --port "$port" --lang en --json ${args//ADDRS/$addresses} \
    >"$out" 2>"$err" </dev/null &
  local pid=$!
  if [ "$name" = linestats ]; then
    # zetctl's own memory over one long run: sampled after its start and just before its end.
    sleep 1
    local early late
    early=$(pgrep -P "$pid" zetctl | head -1 | xargs -r -I{} awk '/^VmRSS:/ {print $2}' /proc/{}/status)
    sleep 3.5
    late=$(pgrep -P "$pid" zetctl | head -1 | xargs -r -I{} awk '/^VmRSS:/ {print $2}' /proc/{}/status)
    if [ -n "$early" ] && [ -n "$late" ] && [ "$late" -gt $((early * 110 / 100)) ]; then
      fail "$name" "zetctl grew from $early kB to $late kB during one run"
    fi
  fi
  wait "$pid"
  status=$?
  case $status in
    0 | 1) ;;
    124 | 137) fail "$name" "no end within ${bound}s (hang)"; return ;;
    *) fail "$name" "exit status $status: $(head -c 300 "$err")"; return ;;
  esac
  case $name in
    linestats | "scan --commission") grep -q '"address"' "$out" || fail "$name" "no terminal in the output" ;;
    *) check_results "$name" "$out" ;;
  esac
}

echo "soak: zetsim on $port (pid $sim_pid), $minutes min, addresses $addresses" >&2
end=$((SECONDS + minutes * 60))
rounds=0
rss_start=
while :; do
  for op in "${operations[@]}"; do
    IFS='|' read -r name bound args <<<"$op"
    run_one "$name" "$bound" "$args"
    if ! kill -0 "$sim_pid" 2>/dev/null; then
      fail zetsim "zetsim ended: $(tail -5 "$work/zetsim.err")"
      break 2
    fi
  done
  rounds=$((rounds + 1))
  # The first round warms zetsim up (every terminal touched once); memory is measured from then on.
  [ -z "$rss_start" ] && rss_start=$(rss_kb "$sim_pid")
  echo "soak: round $rounds done, $failures failures, zetsim $(rss_kb "$sim_pid") kB" >&2
  [ "$SECONDS" -ge "$end" ] && break
done

rss_end=$(rss_kb "$sim_pid")
if [ -n "$rss_start" ] && [ -n "$rss_end" ] && [ "$rss_end" -gt $((rss_start * 110 / 100)) ]; then
  fail zetsim "resident memory grew from $rss_start kB to $rss_end kB"
fi

echo
echo "soak summary: $rounds rounds in $((SECONDS / 60)) min $((SECONDS % 60)) s, zetsim RSS ${rss_start:-?} -> ${rss_end:-?} kB"
for op in "${operations[@]}"; do
  IFS='|' read -r name _ _ <<<"$op"
  printf '  %-20s %4d runs  %3d failures\n' "$name" "${runs[$name]:-0}" "${fails[$name]:-0}"
done
[ -n "${fails[zetsim]:-}" ] && echo "  zetsim: ${fails[zetsim]} failures"
if [ "$failures" -gt 0 ]; then
  echo "soak: FAILED ($failures failures)"
  exit 1
fi
echo "soak: passed"
