#!/usr/bin/env bash
# Configure refuses build settings that the launcher could not carry, naming the setting, and takes an
# archive at its limit.
# Usage: check_settings.sh SOURCE_DIR
set -uo pipefail
source_dir=$1
work=$(mktemp -d "${TMPDIR:-/tmp}/cardwick-settings.XXXXXX")
trap 'rm -rf "$work"' EXIT

printf 'A licence line.\r\n' > "$work/good.txt"
head -c 10001 /dev/zero | tr '\0' 'a' > "$work/long.txt"
printf 'Caf\xe9 licence\r\n' > "$work/latin1.txt"
printf 'Unix line ends\n' > "$work/lf.txt"
printf 'Bare CR\rline\r\n' > "$work/cr.txt"
long_host=$(printf 'h%.0s' $(seq 1 80)).example
: > "$work/empty.jar"
# Sparse: configure looks at the size alone, and no disk is spent on them.
truncate -s 1073741824 "$work/limit.jar"
truncate -s 1073741825 "$work/over.jar"

source "$(dirname "$0")/tally.sh"
check() { # name, expected message, cmake arguments...
    local name=$1 expected=$2
    shift 2
    if cmake -S "$source_dir" --preset windows -B "$work/$name" "$@" > "$work/$name.log" 2>&1; then
        fail "$name: configure accepted it"
    elif tr -s " \n" "  " < "$work/$name.log" | grep -q "$expected"; then
        pass
    else
        fail "$name: no message '$expected':"
        cat "$work/$name.log"
    fi
}
check long-host "CARDWICK_WEB_HOST is too long" -DCARDWICK_WEB_HOST="$long_host"
check bad-host "CARDWICK_WEB_HOST .* is not a plain host name" -DCARDWICK_WEB_HOST="a b"
check long-licence "CARDWICK_LICENSE_FILE: .* has 10001 bytes" -DCARDWICK_LICENSE_FILE="$work/long.txt"
check not-ascii "CARDWICK_LICENSE_FILE: .* is not 7-bit ASCII" -DCARDWICK_LICENSE_FILE="$work/latin1.txt"
check lf "CARDWICK_LICENSE_FILE: .* has a line end other than CR LF" -DCARDWICK_LICENSE_FILE="$work/lf.txt"
check cr "CARDWICK_LICENSE_FILE: .* has a line end other than CR LF" -DCARDWICK_LICENSE_FILE="$work/cr.txt"
check no-archive "CARDWICK_ARCHIVE_FILE: .* does not exist" -DCARDWICK_LICENSE_FILE="$work/good.txt" \
      -DCARDWICK_ARCHIVE_FILE="$work/none.jar"
check empty-archive "CARDWICK_ARCHIVE_FILE: .*/empty.jar is empty" -DCARDWICK_LICENSE_FILE="$work/good.txt" \
      -DCARDWICK_ARCHIVE_FILE="$work/empty.jar"
check over-limit "CARDWICK_ARCHIVE_FILE: .*/over.jar has 1073741825 bytes; the launcher carries at most 1073741824" \
      -DCARDWICK_LICENSE_FILE="$work/good.txt" -DCARDWICK_ARCHIVE_FILE="$work/over.jar"
# At the limit configure goes on. The builds of the tests carry a 64 MiB archive (e2e_large), and
# bench/run --scale builds and runs one of 1 GiB: windres needs about 2 GB for it, too much for every run.
if cmake -S "$source_dir" --preset windows -B "$work/limit" -DCARDWICK_LICENSE_FILE="$work/good.txt" \
      -DCARDWICK_ARCHIVE_FILE="$work/limit.jar" > "$work/limit.log" 2>&1; then
    pass
else
    fail "limit: configure refused an archive of exactly 1073741824 bytes:"
    cat "$work/limit.log"
fi
tally
