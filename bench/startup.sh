#!/usr/bin/env bash
# Start-up time of the program under Xvfb, beside a bare Qt main window in
# the same run: the time from starting the process to its main window being
# mapped (target: at most 100 ms, within 1.5 times the bare window), and the
# time until a document of a 10,000-object and of a 100,000-object chain
# (free point, segment from the last midpoint, its midpoint, repeated) is
# shown and the program is idle (targets: 150 ms and 1.5 s), beside the
# program started without a document until idle. Each figure is
# the median of several runs.
#   bench/startup.sh [BUILD]     (default build/release, as ./run.sh makes it)
# The program is tests/app/probe: the real program with a start hook, which
# here first writes the two chain documents (built in code) to files that
# the timed runs then open.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${TRV_STARTUP_IN_XVFB:-}" ]; then
  export TRV_STARTUP_IN_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi
build=${1:-build/release}
runs=${TRV_STARTUP_RUNS:-9}
if [ ! -x "$build/trivarium_probe" ]; then
  cmake --build "$build" --target trivarium_probe >/dev/null
fi
probe=$(realpath "$build/trivarium_probe")
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT

write() {  # what file
  HOME=$home XDG_CONFIG_HOME=$home TRV_PROBE=$1 TRV_PROBE_SAVE=$2 "$probe" >/dev/null 2>&1
}

measure() {  # what-or-file field -> the median in ms
  local what=$1 field=$2 values=() args=()
  case $what in
    /*) args=("$what"); what="" ;;
  esac
  for _ in $(seq "$runs"); do
    local t0 out
    t0=$(date +%s%N)
    out=$(HOME=$home XDG_CONFIG_HOME=$home TRV_PROBE=$what TRV_PROBE_T0=$t0 TRV_PROBE_EXIT=1 \
          "$probe" "${args[@]}" 2>/dev/null)
    values+=("$(awk -v f="$field" '$1 == f { print $2 }' <<<"$out")")
  done
  printf '%s\n' "${values[@]}" | sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

# A first start warms the caches of the fonts and the libraries.
measure bare mapped >/dev/null
bare=$(measure bare mapped)
program=$(measure "" mapped)
# The chains' baseline: the program started without a document until idle.
empty=$(measure "" idle)
write chain:10000 "$home/chain10k.trv"
write chain:100000 "$home/chain100k.trv"
chain10k=$(measure "$home/chain10k.trv" idle)
chain100k=$(measure "$home/chain100k.trv" idle)
echo "main window mapped: program ${program} ms, bare Qt window ${bare} ms" \
  "(ratio $(awk -v a="$program" -v b="$bare" 'BEGIN { printf "%.2f", a / b }'))" \
  "(target: <= 100 ms, <= 1.5 x bare)"
echo "10,000-object chain shown and idle: ${chain10k} ms (target: <= 150 ms)"
echo "100,000-object chain shown and idle: ${chain100k} ms (target: <= 1500 ms)"
echo "baselines of the chains: the program idle without a document ${empty} ms," \
  "a bare Qt window mapped ${bare} ms"
