#!/usr/bin/env bash
# Configure refuses build settings that the launcher could not carry, naming the setting, and takes an
# archive at its limit. The configures all run at once, each in a tree of its own; their results are read
# in order once all have ended.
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

# Icon files of the sizes given, each image a 32-bit bitmap; "cut" ends the file inside its last image.
icon() { # file, sizes..., [cut]
    python3 - "$@" <<'EOF'
import struct, sys
path, sides = sys.argv[1], [int(s) for s in sys.argv[2:] if s != "cut"]
images = [struct.pack("<IiiHHIIiiII", 40, s, 2 * s, 1, 32, 0, 0, 0, 0, 0, 0) + bytes(s * s * 4 + (s + 31) // 32 * 4 * s)
          for s in sides]
data, offset = struct.pack("<HHH", 0, 1, len(sides)), 6 + 16 * len(sides)
for side, image in zip(sides, images):
    data += struct.pack("<BBBBHHII", side % 256, side % 256, 0, 0, 1, 32, len(image), offset)
    offset += len(image)
data += b"".join(images)
open(path, "wb").write(data[:-1] if "cut" in sys.argv else data)
EOF
}
icon "$work/both.ico" 16 32
icon "$work/large-only.ico" 32 48
icon "$work/small-only.ico" 16
icon "$work/cut.ico" 16 32 cut
printf '\x89PNG\r\n\x1a\n' > "$work/picture.png"

source "$(dirname "$0")/tally.sh"
configure() { # name, cmake arguments...: in the background, leaving NAME.log and its exit code in NAME.code
    local name=$1
    shift
    (cmake -S "$source_dir" --preset windows -B "$work/$name" "$@" > "$work/$name.log" 2>&1
     echo $? > "$work/$name.code") &
}
refused=()
messages=()
check() { # name, expected message, cmake arguments...: configure must refuse them with that message
    refused+=("$1")
    messages+=("$2")
    local name=$1
    shift 2
    configure "$name" "$@"
}
taken=()
what_taken=()
takes() { # name, what it is, cmake arguments...: configure must go on
    taken+=("$1")
    what_taken+=("$2")
    local name=$1
    shift 2
    configure "$name" "$@"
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
check no-icon "CARDWICK_ICON: .*/none.ico does not exist" -DCARDWICK_ICON="$work/none.ico"
check not-an-icon "CARDWICK_ICON: .*/picture.png is not an icon file (.ico)" -DCARDWICK_ICON="$work/picture.png"
check text-icon "CARDWICK_ICON: .*/good.txt is not an icon file (.ico)" -DCARDWICK_ICON="$work/good.txt"
check cut-icon "CARDWICK_ICON: .*/cut.ico is not an icon file (.ico): its 32x32 image .* lies outside" \
      -DCARDWICK_ICON="$work/cut.ico"
check no-small-icon "CARDWICK_ICON: .*/large-only.ico has no 16x16 image (it has 32x32, 48x48)" \
      -DCARDWICK_ICON="$work/large-only.ico"
check no-large-icon "CARDWICK_ICON: .*/small-only.ico has no 32x32 image (it has 16x16)" \
      -DCARDWICK_ICON="$work/small-only.ico"
check medium-without-icon "CARDWICK_MEDIUM needs CARDWICK_ICON" -DCARDWICK_MEDIUM=ON
check lower-case-label "CARDWICK_VOLUME_LABEL 'Cardwick' is not a disc label" -DCARDWICK_VOLUME_LABEL=Cardwick
check long-label "CARDWICK_VOLUME_LABEL 'CARDWICK_OSTRA_5_00' is not a disc label" \
      -DCARDWICK_VOLUME_LABEL=CARDWICK_OSTRA_5_00
# At the limit configure goes on. The builds of the tests carry a 64 MiB archive (e2e_large), and
# bench/run --scale builds and runs one of 1 GiB: windres needs about 2 GB for it, too much for every run.
takes limit "an archive of exactly 1073741824 bytes" -DCARDWICK_LICENSE_FILE="$work/good.txt" \
      -DCARDWICK_ARCHIVE_FILE="$work/limit.jar"
# The least icon that Windows takes whole goes through: a 16x16 and a 32x32 image.
takes icon "an icon of a 16x16 and a 32x32 image" -DCARDWICK_ICON="$work/both.ico"

wait
for i in "${!refused[@]}"; do
    name=${refused[$i]}
    if [ "$(cat "$work/$name.code")" = 0 ]; then
        fail "$name: configure accepted it"
    elif tr -s " \n" "  " < "$work/$name.log" | grep -q "${messages[$i]}"; then
        pass
    else
        fail "$name: no message '${messages[$i]}':"
        cat "$work/$name.log"
    fi
done
for i in "${!taken[@]}"; do
    name=${taken[$i]}
    if [ "$(cat "$work/$name.code")" = 0 ]; then
        pass
    else
        fail "$name: configure refused ${what_taken[$i]}:"
        cat "$work/$name.log"
    fi
done
tally
