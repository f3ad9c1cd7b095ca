#!/usr/bin/env bash
# Switches the build settings one after the other in a tree that was built before, builds it again each
# time, and compares its exe and its .res byte for byte with a clean build of the same settings. The files
# switched to are older than the tree's last build, so only a build that follows the settings themselves
# picks them up; then the licence and the archive are edited in place. Each switch must change the exe.
# Only the exe and the .res are built. The clean builds do not depend on one another: they all start at
# once, beside the tree's own steps, each from inputs of its own as they are at its step (the tree's are
# edited in place meanwhile), so the check takes about as long as the tree's rebuilds.
# Usage: check_rebuild.sh SOURCE_DIR WORK_DIR [CMAKE_ARGS...] (the settings to start from); everything is
# made in WORK_DIR, which is kept when a check fails.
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
edit_icon() { # file: a byte of the last image, near the end of the file
    python3 -c 'import sys; d = bytearray(open(sys.argv[1], "rb").read()); d[-20] ^= 0xFF; open(sys.argv[1], "wb").write(d)' "$1"
}
first_licence="The first text of this licence."
second_licence="The second, longer text of this licence, edited in place."
licence "$inputs/licence.txt" "$first_licence"
archive "$inputs/archive.jar" 3000
cp "$source_dir/desktop/setup/resources/cardwick.ico" "$inputs/icon.ico"
touch -d 2001-01-01 "$inputs/licence.txt" "$inputs/archive.jar" "$inputs/icon.ico"

settings=("$@")
make_tree "$tree" configure "${settings[@]}"
flipped() { # the opposite of a boolean setting of the tree
    if grep -q "^$1:BOOL=ON$" "$tree/CMakeCache.txt"; then echo OFF; else echo ON; fi
}
manifest=$(flipped CARDWICK_MANIFEST)
version_info=$(flipped CARDWICK_VERSION_INFO)

# The steps: what each one does to the tree, a setting switched or a file edited in place.
names=("web host" "licence" "archive" "manifest $manifest" "version information $version_info" "icon"
       "licence edited in place" "archive edited in place" "icon edited in place")
switches=(-DCARDWICK_WEB_HOST=www.rebuilt.example -DCARDWICK_LICENSE_FILE="$inputs/licence.txt"
          -DCARDWICK_ARCHIVE_FILE="$inputs/archive.jar" -DCARDWICK_MANIFEST="$manifest"
          -DCARDWICK_VERSION_INFO="$version_info" -DCARDWICK_ICON="$inputs/icon.ico")
edit_licence() { licence "$1/licence.txt" "$second_licence"; } # in a folder of inputs
edit_archive() { archive "$1/archive.jar" 4000; }

# The clean builds, all started now: step n's has the settings of the steps up to n, and from the first
# edit on, inputs of its own with the edits up to n made. The tree edits its inputs only once the clean
# builds that read them have been waited for.
declare -a cleans
clean_settings=("${settings[@]}")
for n in "${!names[@]}"; do
    if [ "$n" -lt "${#switches[@]}" ]; then
        clean_settings+=("${switches[$n]}")
        own=("${clean_settings[@]}")
    else
        own_inputs=$work/inputs-$((n + 1))
        cp -r "$inputs" "$own_inputs"
        [ "$n" -lt 6 ] || edit_licence "$own_inputs"
        [ "$n" -lt 7 ] || edit_archive "$own_inputs"
        [ "$n" -lt 8 ] || edit_icon "$own_inputs/icon.ico"
        own=("${clean_settings[@]}" -DCARDWICK_LICENSE_FILE="$own_inputs/licence.txt"
             -DCARDWICK_ARCHIVE_FILE="$own_inputs/archive.jar" -DCARDWICK_ICON="$own_inputs/icon.ico")
    fi
    clean=$work/clean-$((n + 1))
    (make_tree "$clean" configure "${own[@]}" && make_tree "$clean" build) > "$clean.out" 2>&1 &
    cleans[$n]=$!
done

make_tree "$tree" build
previous=$work/previous.exe
cp "$tree/cardwick_setup.exe" "$previous"
for n in "${!names[@]}"; do
    if [ "$n" -lt "${#switches[@]}" ]; then
        make_tree "$tree" configure "${switches[$n]}"
    else
        case $n in
            6) edit_licence "$inputs" ;;
            7) edit_archive "$inputs" ;;
            8) edit_icon "$inputs/icon.ico" ;;
        esac
    fi
    make_tree "$tree" build
    clean=$work/clean-$((n + 1))
    wait "${cleans[$n]}" || { cat "$clean.out"; exit 1; }
    ok=1
    for file in cardwick_setup.exe setup.res; do
        if cmp -s "$tree/$file" "$clean/$file"; then pass
        else fail "${names[$n]}: the rebuilt $file differs from a clean build's ($clean)"; ok=0; fi
    done
    if cmp -s "$tree/cardwick_setup.exe" "$previous"; then fail "${names[$n]}: the exe did not change"; ok=0
    else pass; fi
    cp "$tree/cardwick_setup.exe" "$previous"
    [ "$ok" -eq 0 ] || rm -rf "$clean" "$clean".* "$work/inputs-$((n + 1))"
done

tally "${#names[@]} switches; " && rm -rf "$work"
