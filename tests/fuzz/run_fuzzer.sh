#!/usr/bin/env bash
# Runs one fuzzer for a while from its seed corpus (read only) into a working corpus, and prints
# how many inputs it executed. A finding stops it with a non-zero status and a reproducer file.
# Usage: run_fuzzer.sh FUZZER SEED_DIR WORK_DIR SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
# What the run needs, checked first: a failure here is the setup's, not a finding.
setup_failure() { echo "SETUP FAILURE: $*"; exit 2; }
[ -x "$fuzzer" ] || setup_failure "no fuzzer program $fuzzer"
[ -d "$seeds" ] || setup_failure "no seed folder $seeds (each module keeps its seeds in <module>/tests/fuzz)"
[ -n "$(ls -A "$seeds")" ] || setup_failure "the seed folder $seeds is empty"
mkdir -p "$work" "$work/findings" || setup_failure "cannot make the working folder $work"
log="$work/fuzz.log"
status=0
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/findings/" "$work" "$seeds" >"$log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  if [ -n "$(ls -A "$work/findings")" ]; then
    echo "FAIL: $(basename "$fuzzer") found a fault; reproducer in $work/findings"
  else
    echo "FAIL: $(basename "$fuzzer") stopped with status $status and left no reproducer (see above)"
  fi
fi
exit "$status"
