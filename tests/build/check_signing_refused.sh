#!/usr/bin/env bash
# Signing settings that cannot give a good signature are refused with a message that names the setting,
# and leave no file at the output path, not even the signed exe of the build before, nor the CD image that
# held it. The password appears
# in no log, cache or build file. Uses the pki/ of make_release_builds.sh.
# Usage: check_signing_refused.sh SOURCE_DIR RELEASE_DIR
set -uo pipefail
source_dir=$1
release=$2
pki=$release/pki
tree=$release/refused
exe=$tree/cardwick_setup.exe
image=$tree/cardwick_ostra.iso
rm -rf "$tree"
printf 'A licence line.\r\n' > "$release/not-a-pkcs12.txt"

source "$(dirname "$0")/tally.sh"
configure() { # log, cmake arguments...
    local log=$1
    shift
    cmake -S "$source_dir" --preset windows -B "$tree" \
          -DCARDWICK_ICON="$source_dir/desktop/setup/resources/cardwick.ico" -DCARDWICK_MEDIUM=ON \
          -DCARDWICK_SIGN_PKCS12="$pki/codesign.p12" -DCARDWICK_SIGN_PASSWORD_FILE="$pki/password" "$@" > "$log" 2>&1
}
good_build() {
    # The signed exe and the CD image that holds it, no test program.
    configure "$tree.good.log" -DCARDWICK_SIGN_TIMESTAMP_URL= &&
        cmake --build "$tree" --target cardwick_medium >> "$tree.good.log" 2>&1 &&
        [ -f "$exe" ] && [ -f "$image" ]
}
check() { # name, stage (configure or build), expected message, cmake arguments...
    local name=$1 stage=$2 expected=$3
    shift 3
    local log=$release/refused-$name.log
    if ! good_build; then
        fail "$name: the good build before it failed:"
        cat "$tree.good.log"
        return
    fi
    if configure "$log" "$@"; then
        if [ "$stage" = configure ]; then
            fail "$name: configure accepted it"
            return
        fi
        if cmake --build "$tree" --target cardwick_signed >> "$log" 2>&1; then
            fail "$name: the build accepted it"
            return
        fi
    elif [ "$stage" = build ]; then
        fail "$name: configure refused it, the build was to:"
        cat "$log"
        return
    fi
    if ! tr -s " \n" "  " < "$log" | grep -q "$expected"; then
        fail "$name: no message '$expected':"
        cat "$log"
    elif left=$(ls -d "$tree"/cardwick_setup.exe* "$tree"/cardwick_ostra.iso* 2>/dev/null); [ -n "$left" ]; then
        fail "$name: refused, but left $left"
    else
        pass
    fi
}
check no-password-file configure "CARDWICK_SIGN_PASSWORD_FILE is not set" -DCARDWICK_SIGN_PASSWORD_FILE=
check no-pkcs12-file configure "CARDWICK_SIGN_PKCS12: .*/none.p12 is not a file" -DCARDWICK_SIGN_PKCS12="$pki/none.p12"
check password-file-missing configure "CARDWICK_SIGN_PASSWORD_FILE: .*/none is not a file" \
      -DCARDWICK_SIGN_PASSWORD_FILE="$pki/none"
check pkcs12-a-folder configure "CARDWICK_SIGN_PKCS12: .* is not a file" -DCARDWICK_SIGN_PKCS12="$pki"
check wrong-password build "CARDWICK_SIGN_PASSWORD_FILE: the password in .*/wrong-password does not open" \
      -DCARDWICK_SIGN_PASSWORD_FILE="$pki/wrong-password"
check not-pkcs12 build "CARDWICK_SIGN_PKCS12: .*/not-a-pkcs12.txt is not a PKCS#12 file" \
      -DCARDWICK_SIGN_PKCS12="$release/not-a-pkcs12.txt"
check not-for-code-signing build "CARDWICK_SIGN_PKCS12: .*/server.p12 (subject=CN = Cardwick Test server) is not for code signing" \
      -DCARDWICK_SIGN_PKCS12="$pki/server.p12"
check expired build "CARDWICK_SIGN_PKCS12: .*/expired.p12 (subject=CN = Cardwick Test expired) has expired" \
      -DCARDWICK_SIGN_PKCS12="$pki/expired.p12"
# Nothing listens on the discard port of this machine: the time stamp fails without any network.
check timestamp-unreachable build "CARDWICK_SIGN_TIMESTAMP_URL: osslsigncode could not sign with a time stamp from http://127.0.0.1:9/" \
      -DCARDWICK_SIGN_TIMESTAMP_URL=http://127.0.0.1:9/
cp "$pki/password" "$release/unreadable-password"
chmod 000 "$release/unreadable-password"
if [ -r "$release/unreadable-password" ]; then
    echo "skipped unreadable-password: this user reads a file of mode 000"
else
    check unreadable-password build "CARDWICK_SIGN_PASSWORD_FILE: .* cannot be read" \
          -DCARDWICK_SIGN_PASSWORD_FILE="$release/unreadable-password"
fi

password=$(head -n 1 "$pki/password")
leaks=$(grep -rlF --exclude-dir=pki --exclude=unreadable-password -e "$password" "$release")
case $? in
    1) pass ;;
    0) fail "the password is written in: $leaks" ;;
    *) fail "could not search $release for the password" ;;
esac
tally
