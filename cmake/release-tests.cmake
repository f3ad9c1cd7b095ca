# Tests of the release preset on builds of their own under release/, with this tree's host, licence and
# archive: two signed (with a throwaway CA made at test time), from two folders, and one unsigned.
set(CARDWICK_RELEASE ${CMAKE_BINARY_DIR}/release)
add_test(NAME release_builds COMMAND ${CARDWICK_CHECKS}/make_release_builds.sh ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}
         -DCARDWICK_WEB_HOST=${CARDWICK_WEB_HOST} -DCARDWICK_LICENSE_FILE=${CARDWICK_LICENSE_FILE}
         -DCARDWICK_ARCHIVE_FILE=${CARDWICK_ARCHIVE_FILE})
set_tests_properties(release_builds PROPERTIES FIXTURES_SETUP release TIMEOUT 600)
add_test(NAME release_signature COMMAND ${CARDWICK_CHECKS}/check_signed.sh ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}
         ${CARDWICK_WEB_HOST})
add_test(NAME release_signing_refused COMMAND ${CARDWICK_CHECKS}/check_signing_refused.sh ${CMAKE_SOURCE_DIR}
         ${CARDWICK_RELEASE})
add_test(NAME release_shape COMMAND ${Python3_EXECUTABLE} ${CARDWICK_CHECKS}/check_exe.py
         ${CARDWICK_RELEASE}/unsigned/cardwick_setup.exe ${CARDWICK_LICENSE_FILE} ${CARDWICK_ARCHIVE_FILE}
         ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}/unsigned ${CARDWICK_RELEASE}/unsigned/setup.res
         --host ${CARDWICK_WEB_HOST} --manifest --version-info --rsrc-page-from ${CARDWICK_RSRC_PAGE_FROM})
set_tests_properties(release_signature release_signing_refused release_shape PROPERTIES
                     FIXTURES_REQUIRED release TIMEOUT 600)

# e2e_release and e2e_release_win64, in windows-tests.cmake's lists of modules, run a signed and the unsigned
# release exe under Wine in both kinds of prefix.
set_property(TEST ${CARDWICK_E2E_TESTS_release} ${CARDWICK_E2E_TESTS_release_win64} APPEND PROPERTY
             FIXTURES_REQUIRED release)
