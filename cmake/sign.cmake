# Signs the linked exe IN into OUT with Authenticode (cmake -P, run by the build).
# -D: IN OUT PKCS12 PASSWORD_FILE TIMESTAMP_URL NAME URL SOURCE_DIR GIT OSSLSIGNCODE OPENSSL IMAGE (the CD image
# that will hold OUT, made after it)
# The password stays in its file: openssl and osslsigncode read it from there, nothing here does.
set(partial "${OUT}.partial")
set(signer "${OUT}.signer.pem")
# Whatever fails below, no file at OUT claims to be signed, not even one left from an earlier build, and no
# CD image holds such a one.
file(REMOVE "${OUT}" "${partial}" "${signer}" "${IMAGE}")

function(refuse)
  file(REMOVE "${OUT}" "${partial}" "${signer}" "${IMAGE}")
  string(CONCAT text ${ARGV})
  message(FATAL_ERROR "${text}")
endfunction()

function(run output_var)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
  set(${output_var} "${out}" PARENT_SCOPE)
  set(${output_var}_CODE "${code}" PARENT_SCOPE)
endfunction()

foreach(setting PKCS12 PASSWORD_FILE)
  if(NOT EXISTS "${${setting}}" OR IS_DIRECTORY "${${setting}}")
    refuse("CARDWICK_SIGN_${setting}: ${${setting}} is not a file")
  endif()
  run(readable test -r "${${setting}}")
  if(NOT readable_CODE EQUAL 0)
    refuse("CARDWICK_SIGN_${setting}: ${${setting}} cannot be read")
  endif()
endforeach()

# The certificate of the key, without the key, to check it before anything is signed with it.
run(opened "${OPENSSL}" pkcs12 -in "${PKCS12}" -passin "file:${PASSWORD_FILE}" -nokeys -clcerts -out "${signer}")
if(NOT opened_CODE EQUAL 0 AND NOT opened MATCHES "Mac verify error")
  # Older tools protect the certificates with ciphers that OpenSSL 3 keeps in its legacy provider.
  run(opened "${OPENSSL}" pkcs12 -legacy -in "${PKCS12}" -passin "file:${PASSWORD_FILE}" -nokeys -clcerts -out "${signer}")
endif()
if(NOT opened_CODE EQUAL 0)
  if(opened MATCHES "Mac verify error")
    refuse("CARDWICK_SIGN_PASSWORD_FILE: the password in ${PASSWORD_FILE} does not open CARDWICK_SIGN_PKCS12 ${PKCS12}")
  endif()
  refuse("CARDWICK_SIGN_PKCS12: ${PKCS12} is not a PKCS#12 file that openssl can read:\n${opened}")
endif()
file(READ "${signer}" pem)
if(NOT pem MATCHES "BEGIN CERTIFICATE")
  refuse("CARDWICK_SIGN_PKCS12: ${PKCS12} holds no certificate for its key")
endif()
run(subject "${OPENSSL}" x509 -in "${signer}" -noout -subject)
string(STRIP "${subject}" subject)
run(usage "${OPENSSL}" x509 -in "${signer}" -noout -ext extendedKeyUsage)
if(NOT usage MATCHES "Code Signing")
  string(REGEX REPLACE "[ \n]+" " " usage "${usage}")
  string(STRIP "${usage}" usage)
  refuse("CARDWICK_SIGN_PKCS12: the certificate in ${PKCS12} (${subject}) is not for code signing. "
         "It shows: ${usage}")
endif()
run(valid "${OPENSSL}" x509 -in "${signer}" -noout -checkend 0)
if(NOT valid_CODE EQUAL 0)
  run(end "${OPENSSL}" x509 -in "${signer}" -noout -enddate)
  string(STRIP "${end}" end)
  refuse("CARDWICK_SIGN_PKCS12: the certificate in ${PKCS12} (${subject}) has expired (${end})")
endif()
file(REMOVE "${signer}")

# A fixed signing time makes two signings of the same image the same bytes.
include("${SOURCE_DIR}/cmake/source-time.cmake")
cardwick_source_time(time "${SOURCE_DIR}" "${GIT}")
if(time_ERROR)
  refuse("no signing time: ${time_ERROR}")
endif()

set(stamp)
if(TIMESTAMP_URL)
  set(stamp -ts "${TIMESTAMP_URL}")
endif()
run(signed "${OSSLSIGNCODE}" sign -pkcs12 "${PKCS12}" -readpass "${PASSWORD_FILE}" -h sha256 -n "${NAME}" -i "${URL}"
    -time ${time} ${stamp} -in "${IN}" -out "${partial}")
if(NOT signed_CODE EQUAL 0)
  if(TIMESTAMP_URL)
    refuse("CARDWICK_SIGN_TIMESTAMP_URL: osslsigncode could not sign with a time stamp from ${TIMESTAMP_URL}:\n"
           "${signed}")
  endif()
  refuse("CARDWICK_SIGN_PKCS12: osslsigncode could not sign with ${PKCS12}:\n${signed}")
endif()
# osslsigncode writes its output without the execute bits that the linked exe has.
file(CHMOD "${partial}" PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME "${partial}" "${OUT}")
file(SHA256 "${OUT}" sha)
message("Signed ${OUT} (${subject}, signing time ${time})\nSHA-256 of the signed exe: ${sha}")
