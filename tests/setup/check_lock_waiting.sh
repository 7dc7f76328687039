#!/usr/bin/env bash
# The set-up's wait for the package manager's locks (scripts/install_packages.sh, which run.sh
# sources), against a lock file of our own held the way apt and dpkg hold theirs (an fcntl lock)
# by a helper process: a free lock or a file merely open costs no wait; a held one, among
# others, is waited for, said once with its holder, until it is let go; one held too long stops
# the wait with an error.
# Usage: check_lock_waiting.sh INSTALL_SCRIPT PYTHON WORK_DIR
set -euo pipefail
install_script=$1 python=$2 work=$3
# shellcheck source=../support/fail.sh
source "$(dirname "$0")/../support/fail.sh"
rm -rf "$work"
mkdir -p "$work"
# shellcheck source=scripts/install_packages.sh
source "$install_script"
lock=$work/lock free=$work/free
: >"$lock"
: >"$free"

# finishes PID: whether the process ends within 10 s (a wait that should not be would hang).
finishes() {
  local _
  for _ in $(seq 100); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# hold FILE [OPEN]: a helper holds an fcntl lock on FILE, with OPEN merely open, until the fifo
# release is written to.
mkfifo "$work/release"
holder=''
# A failed check leaves no helper behind.
trap '[ -z "$holder" ] || kill "$holder" 2>/dev/null || true' EXIT
hold() {
  : >"$work/held"
  "$python" -c '
import fcntl, sys
locked = open(sys.argv[2], "w")
fcntl.lockf(locked, fcntl.LOCK_EX)
opened = [open(name) for name in sys.argv[3:]]
print("held", flush=True)
open(sys.argv[1]).read()
' "$work/release" "$@" >"$work/held" &
  holder=$!
  for _ in $(seq 100); do
    [ ! -s "$work/held" ] || return 0
    sleep 0.1
  done
  fail "the helper did not take the lock"
}
# let_go: the helper lets its lock go and ends.
let_go() {
  echo >"$work/release"
  wait "$holder"
}

# Free, or merely open in a process that holds a lock on another file: no wait, nothing said.
hold "$work/other" "$lock"
wait_for_locks "$free" "$lock" >"$work/said-free" &
waiter=$!
finishes $waiter || fail "waited for a lock that nobody holds (its file only open)"
wait $waiter || fail "the wait for free locks failed"
[ ! -s "$work/said-free" ] || fail "said something of free locks: $(cat "$work/said-free")"
let_go

hold "$lock"
wait_for_locks "$free" "$lock" >"$work/said" &
waiter=$!
for _ in $(seq 100); do
  [ ! -s "$work/said" ] || break
  kill -0 $waiter 2>/dev/null || fail "did not wait for the held lock"
  sleep 0.1
done
[ -s "$work/said" ] || fail "said nothing while waiting"
# Long enough for a wait that repeats itself each second to say so twice.
sleep 2
kill -0 $waiter 2>/dev/null || fail "stopped waiting while the lock is held"
let_go
finishes $waiter || fail "went on waiting after the lock was let go"
wait $waiter || fail "the wait failed once the lock was let go"
[ "$(wc -l <"$work/said")" -eq 1 ] || fail "said more than one line: $(cat "$work/said")"
grep -qF "$lock, held by process $holder (python" "$work/said" ||
  fail "did not name the lock and its holder: $(cat "$work/said")"

# Held beyond the patience: an error that names the lock, not a wait without end.
hold "$lock"
(apt_lock_patience=1 wait_for_locks "$lock") >/dev/null 2>"$work/gave-up" &
waiter=$!
finishes $waiter || fail "a lock held beyond the patience did not stop the wait"
status=0
wait $waiter || status=$?
let_go
[ $status -ne 0 ] || fail "giving up on a held lock did not fail"
grep -qF "$lock is still held by process $holder" "$work/gave-up" ||
  fail "giving up did not say why: $(cat "$work/gave-up")"
echo "waits for a held lock, says so once with its holder, and goes on once it is let go"
