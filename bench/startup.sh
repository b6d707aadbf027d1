#!/usr/bin/env bash
# Start-up time of the program under Xvfb with a window manager (openbox,
# installed here when missing), beside a separate minimal Qt 6 program
# (bench/bare_window: Qt Widgets only) in the same run. The two are started
# alternately, a round at a time, and each round gives its own ratios:
# - the time from starting the process to its main window being mapped,
#   the program over the bare window (target: at most 1.3);
# - the time until a document of a 10,000-object chain is shown and the
#   program is idle, over the bare window's mapping in the same round
#   (target: at most 1.5).
# The chains (free point on a golden-angle spiral, segment from the last
# midpoint, its midpoint, repeated: every object exists and is drawn) are
# written first by tests/app/probe, the real program with a start hook,
# which the timed runs then start on the file. The 100,000-object chain's
# time until idle is given too. It prints each round and the medians, and
# how many rounds met each target.
#   bench/startup.sh [BUILD]     (default build/release, as ./run.sh makes it)
#   TRV_STARTUP_RUNS=N           rounds (default 5)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${TRV_STARTUP_IN_XVFB:-}" ]; then
  command -v openbox >/dev/null || apt-get install -y -qq openbox >/dev/null
  export TRV_STARTUP_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
build=${1:-build/release}
runs=${TRV_STARTUP_RUNS:-5}
for target in trivarium_probe trv_bare_window; do
  [ -x "$build/$target" ] || cmake --build "$build" --target "$target" >/dev/null
done
probe=$(realpath "$build/trivarium_probe")
bare=$(realpath "$build/trv_bare_window")
home=$(mktemp -d)
wm=""
cleanup() {
  [ -n "$wm" ] && kill "$wm" 2>/dev/null
  rm -rf "$home"
}
trap cleanup EXIT

HOME=$home XDG_CONFIG_HOME=$home openbox >/dev/null 2>&1 &
wm=$!
# The window manager is up once it names itself on the root window.
for _ in $(seq 200); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.05
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
  echo "warning: no window manager came up; the figures are without one"

run() {  # field program [args...] -> the field's value in ms
  local field=$1 t0
  shift
  t0=$(date +%s%N)
  HOME=$home XDG_CONFIG_HOME=$home TRV_PROBE_T0=$t0 TRV_PROBE_EXIT=1 "$@" 2>/dev/null |
    awk -v f="$field" '$1 == f { print $2 }'
}
program() { env TRV_PROBE= "$probe" "$@"; }

median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

HOME=$home XDG_CONFIG_HOME=$home TRV_PROBE=chain:10000 TRV_PROBE_SAVE=$home/chain10k.trv \
  "$probe" | sed -n 's/^chain/10k chain:/p'
HOME=$home XDG_CONFIG_HOME=$home TRV_PROBE=chain:100000 TRV_PROBE_SAVE=$home/chain100k.trv \
  "$probe" | sed -n 's/^chain/100k chain:/p'

# A first start of each warms the caches of the fonts and the libraries.
run mapped "$bare" >/dev/null
run mapped program >/dev/null
run idle program "$home/chain10k.trv" >/dev/null

echo "round  bare mapped  program mapped (ratio)  10k chain idle (over bare)  100k chain idle"
mapped_ratios=() chain_ratios=() bares=() programs=() chains=() bigs=()
for i in $(seq "$runs"); do
  b=$(run mapped "$bare")
  p=$(run mapped program)
  c=$(run idle program "$home/chain10k.trv")
  big=$(run idle program "$home/chain100k.trv")
  mr=$(awk -v a="$p" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
  cr=$(awk -v a="$c" -v b="$b" 'BEGIN { printf "%.2f", a / b }')
  printf '%5d  %8.1f ms  %8.1f ms (%5.2f)  %12.1f ms (%5.2f)  %10.1f ms\n' \
    "$i" "$b" "$p" "$mr" "$c" "$cr" "$big"
  bares+=("$b") programs+=("$p") chains+=("$c") bigs+=("$big")
  mapped_ratios+=("$mr") chain_ratios+=("$cr")
done
count_at_most() {  # limit values... -> how many are at most the limit
  local limit=$1
  shift
  printf '%s\n' "$@" | awk -v l="$limit" '$1 <= l { n++ } END { print n + 0 }'
}
echo "medians: bare window mapped $(printf '%s\n' "${bares[@]}" | median) ms," \
  "program mapped $(printf '%s\n' "${programs[@]}" | median) ms," \
  "10k chain idle $(printf '%s\n' "${chains[@]}" | median) ms," \
  "100k chain idle $(printf '%s\n' "${bigs[@]}" | median) ms"
echo "main window mapped over the bare window: median $(printf '%s\n' "${mapped_ratios[@]}" | median)," \
  "$(count_at_most 1.3 "${mapped_ratios[@]}") of $runs rounds at most 1.3 (target: 1.3)"
echo "10k chain idle over the bare window mapped: median $(printf '%s\n' "${chain_ratios[@]}" | median)," \
  "$(count_at_most 1.5 "${chain_ratios[@]}") of $runs rounds at most 1.5 (target: 1.5)"
