# The pass and fail count of a check script. Source it, call `pass` or `fail WHAT` once for each check, and
# end with `tally [TEXT]`: it prints TEXT and the count, and fails when any check did.
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() { echo "FAIL $*"; failed=$((failed + 1)); }
tally() { echo "$*$passed passed, $failed failed"; [ "$failed" -eq 0 ]; }
