#!/bin/sh
# A whole run of the unit tests, in a temporary folder of its own, leaves nothing in it: each sandbox
# goes at the next Reset, the last one when the process ends.
set -eu
unit_tests=$1
folder=$(mktemp -d "${TMPDIR:-/tmp}/cardwick-tmpdir.XXXXXX")
trap 'rm -rf "$folder"' EXIT
if ! TMPDIR="$folder" "$unit_tests" >"$folder.log" 2>&1; then
    cat "$folder.log"; rm -f "$folder.log"
    echo "the unit tests failed"; exit 1
fi
rm -f "$folder.log"
left=$(ls -A "$folder")
if [ -n "$left" ]; then
    echo "left behind in TMPDIR: $left"; exit 1
fi
