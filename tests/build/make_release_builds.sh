#!/usr/bin/env bash
# Makes what the release tests use, in OUT_DIR: a throwaway certificate authority with a code-signing
# certificate, one for web servers and an expired one (pki/), and three builds of the release preset with
# the settings given: two signed ones (signed-a; signed-b from a copy of the sources in another folder) and
# an unsigned one (unsigned), each with the log of its build beside it (NAME.build.log), and the signing time
# that the first one used (signing.time). Each builds what the release tests read, the exe, its .res and the
# CD image, and no test program; the unsigned one builds beside the first signed one.
# Nothing here needs the network, and no key leaves the build tree.
# Usage: make_release_builds.sh SOURCE_DIR OUT_DIR [CMAKE_ARGS...]
set -euo pipefail
source_dir=$1
out=$2
shift 2
rm -rf "$out"
pki=$out/pki
mkdir -p "$pki"

quiet() { # runs a command, showing its output only when it fails
    local log
    log=$(mktemp "$out/log.XXXXXX")
    if ! "$@" > "$log" 2>&1; then
        echo "FAILED: $*"
        cat "$log"
        exit 1
    fi
    rm -f "$log"
}

# The password is a file's first line, as the build setting expects it.
printf 'throwaway-%s\n' "$(openssl rand -hex 8)" > "$pki/password"
printf 'not-the-password\n' > "$pki/wrong-password"
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$pki/ca.key" -out "$pki/ca.pem" -days 30 \
      -subj "/CN=Cardwick Test CA" -addext "basicConstraints=critical,CA:TRUE" \
      -addext "keyUsage=critical,keyCertSign,cRLSign"
quiet openssl req -x509 -newkey rsa:2048 -nodes -keyout "$pki/other-ca.key" -out "$pki/other-ca.pem" -days 30 \
      -subj "/CN=Some Other CA" -addext "basicConstraints=critical,CA:TRUE"
certificate() { # name, days, extended key usage
    local name=$1 days=$2 usage=$3
    printf 'basicConstraints=CA:FALSE\nkeyUsage=critical,digitalSignature\nextendedKeyUsage=%s\n' "$usage" \
        > "$pki/$name.ext"
    quiet openssl req -newkey rsa:2048 -nodes -keyout "$pki/$name.key" -out "$pki/$name.csr" \
          -subj "/CN=Cardwick Test $name"
    quiet openssl x509 -req -in "$pki/$name.csr" -CA "$pki/ca.pem" -CAkey "$pki/ca.key" -CAcreateserial \
          -days "$days" -extfile "$pki/$name.ext" -out "$pki/$name.pem"
    quiet openssl pkcs12 -export -inkey "$pki/$name.key" -in "$pki/$name.pem" -certfile "$pki/ca.pem" \
          -name "$name" -passout "file:$pki/password" -out "$pki/$name.p12"
}
certificate codesign 30 codeSigning
certificate server 30 serverAuth
certificate expired -1 codeSigning  # its validity ended the day before it began

build() { # sources, folder, cmake arguments...
    local sources=$1 dir=$out/$2
    shift 2
    (cd "$sources" && quiet cmake --preset release -B "$dir" "$@")
    cmake --build "$dir" --target cardwick_res cardwick_medium > "$dir.build.log" 2>&1 ||
        { echo "FAILED: build $dir"; cat "$dir.build.log"; exit 1; }
}
sign=(-DCARDWICK_SIGN_PKCS12="$pki/codesign.p12" -DCARDWICK_SIGN_PASSWORD_FILE="$pki/password")
copy=$out/sources
mkdir "$copy"
tar -C "$source_dir" --exclude=./build --exclude=./.git -cf - . | tar -C "$copy" -xf -
# One signing time taken from the last commit, the other from SOURCE_DATE_EPOCH set to the time that the
# first build says it took (signing.time): a commit made meanwhile changes neither.
build "$source_dir" unsigned "$@" &
unsigned=$!
(unset SOURCE_DATE_EPOCH; build "$source_dir" signed-a "$@" "${sign[@]}")
sed -n 's/^Signed .*, signing time \([0-9]*\))$/\1/p' "$out/signed-a.build.log" > "$out/signing.time"
[ -s "$out/signing.time" ] || { echo "FAILED: signed-a's build names no signing time"; cat "$out/signed-a.build.log"; exit 1; }
SOURCE_DATE_EPOCH=$(cat "$out/signing.time") build "$copy" signed-b "$@" "${sign[@]}"
wait "$unsigned"
echo "made $out: pki, signed-a, signed-b (from $copy), unsigned"
