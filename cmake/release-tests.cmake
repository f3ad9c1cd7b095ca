# Tests of the release preset on builds of their own under release/, with this tree's host, licence and
# archive: two signed (with a throwaway CA made at test time), from two folders, and one unsigned.
set(CARDWICK_RELEASE ${CMAKE_BINARY_DIR}/release)
add_test(NAME release_builds COMMAND ${CARDWICK_CHECKS}/make_release_builds.sh ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}
         -DCARDWICK_WEB_HOST=${CARDWICK_WEB_HOST} -DCARDWICK_LICENSE_FILE=${CARDWICK_LICENSE_FILE}
         -DCARDWICK_ARCHIVE_FILE=${CARDWICK_ARCHIVE_FILE} -DCARDWICK_VOLUME_LABEL=${CARDWICK_VOLUME_LABEL})
set_tests_properties(release_builds PROPERTIES FIXTURES_SETUP release TIMEOUT 600 COST 900)
add_test(NAME release_signature COMMAND ${CARDWICK_CHECKS}/check_signed.sh ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}
         ${CARDWICK_WEB_HOST})
add_test(NAME release_signing_refused COMMAND ${CARDWICK_CHECKS}/check_signing_refused.sh ${CMAKE_SOURCE_DIR}
         ${CARDWICK_RELEASE})
add_test(NAME release_shape COMMAND ${Python3_EXECUTABLE} ${CARDWICK_CHECKS}/check_exe.py
         ${CARDWICK_RELEASE}/unsigned/cardwick_setup.exe ${CARDWICK_LICENSE_FILE} ${CARDWICK_ARCHIVE_FILE}
         ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}/unsigned ${CARDWICK_RELEASE}/unsigned/setup.res
         --host ${CARDWICK_WEB_HOST} --manifest --version-info --icon ${CMAKE_SOURCE_DIR}/desktop/setup/resources/cardwick.ico
         --rsrc-page-from ${CARDWICK_RSRC_PAGE_FROM})
# The CD images: the signed build's holds the signed exe, is dated with its signing time and is the same
# bytes as the other signed build's (from a copy of the sources, with SOURCE_DATE_EPOCH); the unsigned
# build's holds the unsigned exe.
add_test(NAME release_medium COMMAND ${Python3_EXECUTABLE} ${CARDWICK_CHECKS}/check_medium.py
         ${CARDWICK_RELEASE}/signed-a/cardwick_ostra.iso ${CARDWICK_RELEASE}/signed-a/cardwick_setup.exe
         ${CARDWICK_VOLUME_LABEL} ${CARDWICK_PRODUCT_NAME} --time-file ${CARDWICK_RELEASE}/signing.time
         --same-as ${CARDWICK_RELEASE}/signed-b/cardwick_ostra.iso)
add_test(NAME release_medium_unsigned COMMAND ${Python3_EXECUTABLE} ${CARDWICK_CHECKS}/check_medium.py
         ${CARDWICK_RELEASE}/unsigned/cardwick_ostra.iso ${CARDWICK_RELEASE}/unsigned/cardwick_setup.exe
         ${CARDWICK_VOLUME_LABEL} ${CARDWICK_PRODUCT_NAME})
set_tests_properties(release_signature release_signing_refused release_shape release_medium release_medium_unsigned PROPERTIES
                     FIXTURES_REQUIRED release TIMEOUT 600)
set_tests_properties(release_signing_refused PROPERTIES COST 15)

# e2e_release and e2e_release_win64, in windows-tests.cmake's lists of modules, run a signed and the unsigned
# release exe under Wine in both kinds of prefix.
set_property(TEST ${CARDWICK_E2E_TESTS_release} ${CARDWICK_E2E_TESTS_release_win64} APPEND PROPERTY
             FIXTURES_REQUIRED release)
