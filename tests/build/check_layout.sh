#!/usr/bin/env bash
# The exe's layout on either side of the archive size from which .rsrc's data starts at a page-aligned file
# offset: launchers built around archives of FROM - 1 and FROM random bytes, in OUT_DIR/below and
# OUT_DIR/above, with the other settings given, each checked as the windows preset's exe is (check_exe.py
# with the arguments after --: sections and their rights, hardening, relocations, resources, and where
# .rsrc's data starts). The two build side by side.
# Usage: check_layout.sh SOURCE_DIR OUT_DIR FROM LICENCE [CMAKE_ARGS...] -- [CHECK_EXE_ARGS...]
set -uo pipefail
source_dir=$1
out=$2
from=$3
licence=$4
shift 4
settings=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do settings+=("$1"); shift; done
shift
rm -rf "$out"
mkdir -p "$out"
source "$(dirname "$0")/tally.sh"

sides=(below:$((from - 1)) above:$from)
builds=()
for side in "${sides[@]}"; do
    name=${side%:*} size=${side#*:}
    tree=$out/$name archive=$out/$name.jar
    head -c "$size" /dev/urandom > "$archive"
    { (cd "$source_dir" && cmake --preset windows -B "$tree" "${settings[@]}" -DCARDWICK_LICENSE_FILE="$licence" \
            -DCARDWICK_ARCHIVE_FILE="$archive") &&
        cmake --build "$tree" --target cardwick_setup cardwick_res; } > "$tree.build.log" 2>&1 &
    builds+=($!)
done
for i in "${!sides[@]}"; do
    side=${sides[$i]}
    name=${side%:*} size=${side#*:}
    tree=$out/$name archive=$out/$name.jar
    if ! wait "${builds[$i]}"; then
        fail "build of $tree"; cat "$tree.build.log"; continue
    fi
    echo "== $name, an archive of $size bytes"
    if python3 "$source_dir/tests/build/check_exe.py" "$tree/cardwick_setup.exe" "$licence" "$archive" "$source_dir" \
            "$tree" "$tree/setup.res" "$@"; then pass
    else fail "check_exe.py on the build $name"; fi
done
tally
