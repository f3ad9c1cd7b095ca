# Signing of the Windows build: Authenticode with Debian's osslsigncode. It is off unless set, and the image
# that it covers is the same with it or without it. The release preset adds the manifest and the version
# information (settings.cmake) to it.
set(CARDWICK_SIGN_PKCS12 "" CACHE FILEPATH "PKCS#12 file with the code-signing key and its certificate chain; empty: unsigned")
set(CARDWICK_SIGN_PASSWORD_FILE "" CACHE FILEPATH "File whose first line is the password of CARDWICK_SIGN_PKCS12")
set(CARDWICK_SIGN_TIMESTAMP_URL "" CACHE STRING "RFC 3161 time-stamp server; empty: none, and the signed exe is reproducible")

add_custom_command(TARGET cardwick_setup POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E echo "SHA-256 of the exe as linked:"
  COMMAND ${CMAKE_COMMAND} -E sha256sum $<TARGET_FILE:cardwick_setup>
  VERBATIM)

set(CARDWICK_EXE ${CMAKE_BINARY_DIR}/cardwick_setup.exe)
set(CARDWICK_MEDIUM_IMAGE ${CMAKE_BINARY_DIR}/cardwick_ostra.iso)
# A refused setting also takes away a signed exe from an earlier configuration, and the CD image that holds
# it: what is at the output paths must be what these settings make.
function(cardwick_refuse_signing text)
  file(REMOVE ${CARDWICK_EXE} ${CARDWICK_MEDIUM_IMAGE})
  message(FATAL_ERROR "${text}")
endfunction()

if(CARDWICK_SIGN_PKCS12 OR CARDWICK_SIGN_PASSWORD_FILE OR CARDWICK_SIGN_TIMESTAMP_URL)
  foreach(setting CARDWICK_SIGN_PKCS12 CARDWICK_SIGN_PASSWORD_FILE)
    if(NOT ${setting})
      cardwick_refuse_signing("${setting} is not set: signing needs CARDWICK_SIGN_PKCS12 and CARDWICK_SIGN_PASSWORD_FILE")
    elseif(NOT EXISTS "${${setting}}" OR IS_DIRECTORY "${${setting}}")
      cardwick_refuse_signing("${setting}: ${${setting}} is not a file")
    endif()
  endforeach()
  find_program(CARDWICK_OSSLSIGNCODE osslsigncode)
  find_program(CARDWICK_OPENSSL openssl)
  find_package(Git QUIET)
  foreach(tool CARDWICK_OSSLSIGNCODE CARDWICK_OPENSSL)
    if(NOT ${tool})
      cardwick_refuse_signing("${tool}: not found; signing needs Debian's osslsigncode and openssl (scripts/deps)")
    endif()
  endforeach()

  # The linker's image stays apart, unchanged; the signed copy takes the usual place. Signing runs on every
  # build, since its time comes from SOURCE_DATE_EPOCH or the last commit, which the build cannot see change.
  set_target_properties(cardwick_setup PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/unsigned)
  add_custom_target(cardwick_signed ALL
    COMMAND ${CMAKE_COMMAND} -DIN=$<TARGET_FILE:cardwick_setup> -DOUT=${CARDWICK_EXE}
            -DPKCS12=${CARDWICK_SIGN_PKCS12} -DPASSWORD_FILE=${CARDWICK_SIGN_PASSWORD_FILE}
            -DTIMESTAMP_URL=${CARDWICK_SIGN_TIMESTAMP_URL} "-DNAME=Cardwick Ostra Edition"
            -DURL=http://${CARDWICK_WEB_HOST}/ -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DGIT=${GIT_EXECUTABLE}
            -DOSSLSIGNCODE=${CARDWICK_OSSLSIGNCODE} -DOPENSSL=${CARDWICK_OPENSSL} -DIMAGE=${CARDWICK_MEDIUM_IMAGE}
            -P ${CMAKE_SOURCE_DIR}/cmake/sign.cmake
    BYPRODUCTS ${CARDWICK_EXE}
    DEPENDS cardwick_setup
    VERBATIM)
else()
  add_custom_command(TARGET cardwick_setup POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E echo "Not signed: CARDWICK_SIGN_PKCS12 and CARDWICK_SIGN_PASSWORD_FILE sign the exe"
    VERBATIM)
endif()

# The release as users receive it on a CD (CARDWICK_MEDIUM, on in the release preset): cardwick_ostra.iso,
# with the exe at the path above, signed when signing is set. Made on every build, as the signature is: its
# dates come from the same time.
if(CARDWICK_MEDIUM)
  find_program(CARDWICK_XORRISO xorriso)
  if(NOT CARDWICK_XORRISO)
    message(FATAL_ERROR "CARDWICK_MEDIUM: xorriso not found; the disc image needs Debian's xorriso (scripts/deps)")
  endif()
  find_package(Git QUIET)
  set(exe_target cardwick_setup)
  if(TARGET cardwick_signed)
    set(exe_target cardwick_signed)
  endif()
  add_custom_target(cardwick_medium ALL
    COMMAND ${CMAKE_COMMAND} -DEXE=${CARDWICK_EXE} -DOUT=${CARDWICK_MEDIUM_IMAGE} -DLABEL=${CARDWICK_VOLUME_LABEL}
            "-DNAME=${CARDWICK_PRODUCT_NAME}" -DSOURCE_DIR=${CMAKE_SOURCE_DIR} -DGIT=${GIT_EXECUTABLE}
            -DXORRISO=${CARDWICK_XORRISO} -P ${CMAKE_SOURCE_DIR}/cmake/medium.cmake
    BYPRODUCTS ${CARDWICK_MEDIUM_IMAGE}
    DEPENDS ${exe_target}
    VERBATIM)
endif()
