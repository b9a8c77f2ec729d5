#!/usr/bin/env bash
# Times the test command as CI meets it at worst: a clean checkout, no compiler cache, two
# cores. Prints the configure, build and test times, the ten slowest compiles and the ten
# slowest tests.
#   bench/ci_time.sh              clone this repository's HEAD into a temporary folder
#   bench/ci_time.sh CHECKOUT     use CHECKOUT, a clean checkout with no build/ folder
# CI_TIME_CORES picks the cores (default "0,1"); the job count follows their number.
set -uo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cores=${CI_TIME_CORES:-0,1}
jobs=$(echo "$cores" | tr ',' '\n' | wc -l)

if [ $# -ge 1 ]; then
  checkout=$(cd "$1" && pwd)
else
  checkout=$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")
  git clone -q "$here" "$checkout" || exit 1
fi
if [ -e "$checkout/build" ]; then
  echo "ci_time: $checkout/build exists; the measure needs a clean checkout" >&2
  exit 2
fi

# The packages first, outside the clock: a fresh machine installs them once.
"$checkout/build.sh" test-install || exit 1

export CCACHE_DISABLE=1 OSTREL_JOBS=$jobs
declare -A seconds
rc=0
for step in configure build run; do
  start=$(date +%s.%N)
  taskset -c "$cores" "$checkout/build.sh" "test-$step" > "$checkout/ci-time-$step.log" 2>&1
  step_rc=$?
  seconds[$step]=$(echo "$(date +%s.%N) - $start" | bc)
  if [ $step_rc -ne 0 ]; then
    rc=$step_rc
    echo "ci_time: test-$step failed ($step_rc); its log: $checkout/ci-time-$step.log" >&2
    [ "$step" = run ] || break
  fi
done

echo "== ci_time on cores $cores ($jobs jobs), compiler cache off, $checkout"
total=0
for step in configure build run; do
  [ -n "${seconds[$step]:-}" ] || continue
  printf '%-10s %8.1f s\n' "$step" "${seconds[$step]}"
  total=$(echo "$total + ${seconds[$step]}" | bc)
done
printf '%-10s %8.1f s (%.1f min)\n' total "$total" "$(echo "$total / 60" | bc -l)"

log=$checkout/build/test/.ninja_log
if [ -f "$log" ]; then
  echo "== ten slowest compiles (s)"
  awk -F'\t' '!/^#/ && $4 ~ /\.o$/ { printf "%8.1f  %s\n", ($2 - $1) / 1000, $4 }' "$log" \
    | sort -rn | head -10
  awk -F'\t' '!/^#/ && $4 ~ /\.o$/ { sum += ($2 - $1) / 1000; n++ }
              END { printf "%d compiles, %.0f s in all\n", n, sum }' "$log"
fi
costs=$checkout/build/test/Testing/Temporary/CTestCostData.txt
if [ -f "$costs" ]; then
  echo "== ten slowest tests (s)"
  # Each line: the test's name (which may hold spaces), its run count, its last time.
  awk '/^---/ { exit } NF >= 3 { name = $0; sub(/ [0-9]+ [^ ]+$/, "", name); printf "%8.2f  %s\n", $NF, name }' \
    "$costs" | sort -rn | head -10
  awk '/^---/ { exit } NF >= 3 { sum += $NF; n++ } END { printf "%d tests, %.0f s in all\n", n, sum }' "$costs"
fi
exit $rc
