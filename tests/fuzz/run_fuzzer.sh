#!/usr/bin/env bash
# Runs one fuzzer for a while from its seed corpus (read only) into a working corpus, and prints
# how many inputs it executed. A finding stops it with a non-zero status and a reproducer file.
# Usage: run_fuzzer.sh FUZZER SEED_DIR WORK_DIR SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 work=$3 seconds=$4
mkdir -p "$work" "$work/findings"
log="$work/fuzz.log"
status=0
"$fuzzer" -max_total_time="$seconds" -print_final_stats=1 -timeout=10 -rss_limit_mb=2048 \
  -artifact_prefix="$work/findings/" "$work" "$seeds" >"$log" 2>&1 || status=$?
grep -E '^(Done|stat::number_of_executed_units)' "$log" || true
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "FAIL: $(basename "$fuzzer") found a fault; reproducer in $work/findings"
fi
exit "$status"
