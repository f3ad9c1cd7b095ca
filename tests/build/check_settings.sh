#!/usr/bin/env bash
# Configure refuses build settings that the launcher could not carry, naming the setting.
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
tally
