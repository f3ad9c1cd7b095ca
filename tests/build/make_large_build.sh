#!/usr/bin/env bash
# Builds the launcher around an archive of SIZE random bytes, made anew, in OUT_DIR: the archive
# (archive.jar) and a windows tree (tree/) with the other settings given; its build log beside it.
# The archive goes to disk in many pieces, as a large one does.
# Usage: make_large_build.sh SOURCE_DIR OUT_DIR SIZE [CMAKE_ARGS...]
set -euo pipefail
source_dir=$1
out=$2
size=$3
shift 3
rm -rf "$out"
mkdir -p "$out"
head -c "$size" /dev/urandom > "$out/archive.jar"
log=$out/tree.build.log
{ (cd "$source_dir" && cmake --preset windows -B "$out/tree" "$@" -DCARDWICK_ARCHIVE_FILE="$out/archive.jar") &&
  cmake --build "$out/tree" --target cardwick_setup; } > "$log" 2>&1 || { echo "FAILED: build $out/tree"; cat "$log"; exit 1; }
echo "made $out/tree/cardwick_setup.exe with an archive of $size bytes"
