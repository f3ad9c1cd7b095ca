#!/usr/bin/env bash
# The release builds of make_release_builds.sh: the signature verifies against the test CA and no other,
# names the product, uses SHA-256 and the time that the build took from the last commit (a commit made since
# then changes nothing here); two signed builds from two folders are the same bytes; without its signature
# the exe is the unsigned build byte for byte; and the unsigned build carries no signature and says so in
# one line of its build's output, which a signed build does not.
# Usage: check_signed.sh SOURCE_DIR RELEASE_DIR WEB_HOST
set -uo pipefail
source_dir=$1
release=$2
host=$3
signed=$release/signed-a/cardwick_setup.exe
unsigned=$release/unsigned/cardwick_setup.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/cardwick-signed.XXXXXX")
trap 'rm -rf "$work"' EXIT

source "$(dirname "$0")/tally.sh"

time=$(cat "$release/signing.time")
# A commit's time, of the branch or of one amended since.
if git -C "$source_dir" log --reflog --format=%ct | grep -x "$time" > /dev/null; then pass
else fail "the signing time $time is no commit's time"; fi
for tree in signed-a signed-b; do
    if grep -q ", signing time $time)\$" "$release/$tree.build.log"; then pass
    else fail "$tree's build does not say it signed with the time $time"; fi
done
osslsigncode verify -CAfile "$release/pki/ca.pem" -in "$signed" > "$work/verify.log" 2>&1
code=$?
if [ "$code" -eq 0 ] && tail -n 1 "$work/verify.log" | grep -qx Succeeded; then pass
else fail "verify against the test CA: exit $code"; cat "$work/verify.log"; fi
for line in "Text description: Cardwick Ostra Edition" "URL description: http://$host/" \
            "Message digest algorithm  : SHA256" "Signing time: $(date -u -d "@$time" '+%b %e %H:%M:%S %Y GMT')" \
            "Subject: /CN=Cardwick Test codesign"; do
    if grep -qF "$line" "$work/verify.log"; then pass
    else fail "verify shows no '$line'; it shows:"; grep -E "description|digest algorithm|Signing time|Subject" "$work/verify.log"; fi
done
if osslsigncode verify -CAfile "$release/pki/other-ca.pem" -in "$signed" > "$work/other.log" 2>&1; then
    fail "verify against another CA succeeded"
else pass; fi

if cmp "$signed" "$release/signed-b/cardwick_setup.exe"; then pass
else fail "two signed builds differ (signed-a from the commit time, signed-b from SOURCE_DATE_EPOCH and a copy)"; fi
if cmp -s "$signed" "$unsigned"; then fail "the signed exe is the unsigned one"; else pass; fi

osslsigncode remove-signature -in "$signed" -out "$work/removed.exe" > "$work/remove.log" 2>&1 || cat "$work/remove.log"
for image in "$unsigned" "$release/signed-a/unsigned/cardwick_setup.exe"; do
    if cmp "$work/removed.exe" "$image"; then pass
    else fail "the signed exe without its signature is not $image"; fi
done

if osslsigncode verify -in "$unsigned" > "$work/unsigned.log" 2>&1; then fail "the unsigned build verifies"
else pass; fi
notice="Not signed: CARDWICK_SIGN_PKCS12 and CARDWICK_SIGN_PASSWORD_FILE sign the exe"
for tree in unsigned:1 signed-a:0; do
    count=$(grep -cxF "$notice" "$release/${tree%:*}.build.log")
    if [ "$count" = "${tree#*:}" ]; then pass
    else fail "${tree%:*}'s build says '$notice' $count times, not ${tree#*:}"; fi
done

tally "$(sha256sum < "$signed" | cut -c1-16)... signed; "
