#!/usr/bin/env bash
# Builds the launcher again from a copy of the sources in another folder, with the settings given, and
# compares it, byte for byte, with the exe given. Usage: check_reproducible.sh SOURCE_DIR EXE [CMAKE_ARGS...]
set -euo pipefail
source_dir=$1
exe=$2
shift 2
work=$(mktemp -d "${TMPDIR:-/tmp}/cardwick-repro.XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir "$work/sources"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$work/sources" -xf -
cmake -S "$work/sources" --preset windows -B "$work/out" "$@" >/dev/null
cmake --build "$work/out" --target cardwick_setup >/dev/null
if cmp "$exe" "$work/out/cardwick_setup.exe"; then
    echo "reproducible: $(sha256sum < "$exe" | cut -c1-16)... from two folders"
else
    echo "NOT reproducible: $exe and a build in $work differ"
    exit 1
fi
