#!/usr/bin/env bash
# Switches the build settings one after the other in a tree that was built before, builds it again each
# time, and compares its exe and its .res byte for byte with a clean build of the same settings. The files
# switched to are older than the tree's last build, so only a build that follows the settings themselves
# picks them up; then the licence and the archive are edited in place. Each switch must change the exe.
# Only the exe and the .res are built. Usage: check_rebuild.sh SOURCE_DIR WORK_DIR [CMAKE_ARGS...]
# (the settings to start from); everything is made in WORK_DIR, which is kept when a check fails.
set -uo pipefail
source_dir=$1
work=$2
shift 2
rm -rf "$work"
inputs=$work/inputs
tree=$work/tree
mkdir -p "$inputs"

source "$(dirname "$0")/tally.sh"

make_tree() { # folder, then what to do: configure (with cmake arguments) or build
    local dir=$1 what=$2 log
    shift 2
    log=$dir.$what.log
    if [ "$what" = configure ]; then
        cmake -S "$source_dir" --preset windows -B "$dir" "$@" > "$log" 2>&1
    else
        cmake --build "$dir" --target cardwick_setup cardwick_res > "$log" 2>&1
    fi || { echo "FAILED: $what $dir"; cat "$log"; exit 1; }
}

licence() { # file, text of its one line
    printf 'LICENCE FOR THE REBUILD CHECK\r\n\r\n%s\r\n' "$2" > "$1"
}
archive() { # file, size of its one entry: a stored ZIP, as the sample archive is
    python3 - "$1" "$2" <<'EOF'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_STORED) as archive:
    info = zipfile.ZipInfo("com/cardwick/rebuild/data.bin", (2026, 1, 1, 0, 0, 0))
    archive.writestr(info, bytes(i * 7 % 251 for i in range(int(sys.argv[2]))))
EOF
}
licence "$inputs/licence.txt" "The first text of this licence."
archive "$inputs/archive.jar" 3000
cp "$source_dir/desktop/setup/resources/cardwick.ico" "$inputs/icon.ico"
touch -d 2001-01-01 "$inputs/licence.txt" "$inputs/archive.jar" "$inputs/icon.ico"

settings=("$@")
make_tree "$tree" configure "${settings[@]}"
make_tree "$tree" build
flipped() { # the opposite of a boolean setting of the tree
    if grep -q "^$1:BOOL=ON$" "$tree/CMakeCache.txt"; then echo OFF; else echo ON; fi
}
manifest=$(flipped CARDWICK_MANIFEST)
version_info=$(flipped CARDWICK_VERSION_INFO)

step=0
previous=$work/previous.exe
cp "$tree/cardwick_setup.exe" "$previous"
compare() { # what was switched
    step=$((step + 1))
    make_tree "$tree" build
    local clean=$work/clean-$step
    make_tree "$clean" configure "${settings[@]}"
    make_tree "$clean" build
    local ok=1
    for file in cardwick_setup.exe setup.res; do
        if cmp -s "$tree/$file" "$clean/$file"; then pass
        else fail "$1: the rebuilt $file differs from a clean build's ($clean)"; ok=0; fi
    done
    if cmp -s "$tree/cardwick_setup.exe" "$previous"; then fail "$1: the exe did not change"; ok=0
    else pass; fi
    cp "$tree/cardwick_setup.exe" "$previous"
    [ "$ok" -eq 0 ] || rm -rf "$clean"
}
switch() { # what, the cmake setting
    settings+=("$2")
    make_tree "$tree" configure "$2"
    compare "$1"
}
switch "web host" -DCARDWICK_WEB_HOST=www.rebuilt.example
switch "licence" -DCARDWICK_LICENSE_FILE="$inputs/licence.txt"
switch "archive" -DCARDWICK_ARCHIVE_FILE="$inputs/archive.jar"
switch "manifest $manifest" -DCARDWICK_MANIFEST="$manifest"
switch "version information $version_info" -DCARDWICK_VERSION_INFO="$version_info"
switch "icon" -DCARDWICK_ICON="$inputs/icon.ico"
licence "$inputs/licence.txt" "The second, longer text of this licence, edited in place."
compare "licence edited in place"
archive "$inputs/archive.jar" 4000
compare "archive edited in place"
# A byte of the last image, near the end of the file.
python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[-20] ^= 0xFF; open(sys.argv[1], "wb").write(d)' \
    "$inputs/icon.ico"
compare "icon edited in place"

tally "$step switches; " && rm -rf "$work"
