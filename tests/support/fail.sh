# Sourced by the shell checks: fail MESSAGE... says "FAIL: MESSAGE" on standard output, where
# CTest's log shows it beside the check's other lines, and stops the check with status 1.
fail() { echo "FAIL: $*"; exit 1; }
