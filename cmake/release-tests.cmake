# Tests of the release settings on builds of their own under release/, configured with this tree's
# settings: two signed (with a throwaway CA made at test time) and one with the manifest.
set(CARDWICK_RELEASE ${CMAKE_BINARY_DIR}/release)
add_test(NAME release_builds COMMAND ${CARDWICK_E2E}/make_release_builds.sh ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}
         -DCARDWICK_WEB_HOST=${CARDWICK_WEB_HOST} -DCARDWICK_LICENSE_FILE=${CARDWICK_LICENSE_FILE}
         -DCARDWICK_ARCHIVE_FILE=${CARDWICK_ARCHIVE_FILE} -DCARDWICK_MANIFEST=${CARDWICK_MANIFEST})
set_tests_properties(release_builds PROPERTIES FIXTURES_SETUP release TIMEOUT 600)
add_test(NAME release_signature COMMAND ${CARDWICK_E2E}/check_signed.sh ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}
         $<TARGET_FILE:cardwick_setup> ${CARDWICK_WEB_HOST})
add_test(NAME release_signing_refused COMMAND ${CARDWICK_E2E}/check_signing_refused.sh ${CMAKE_SOURCE_DIR}
         ${CARDWICK_RELEASE})
add_test(NAME release_manifest_shape COMMAND ${Python3_EXECUTABLE} ${CARDWICK_E2E}/check_exe.py
         ${CARDWICK_RELEASE}/manifest/cardwick_setup.exe ${CARDWICK_LICENSE_FILE} ${CARDWICK_ARCHIVE_FILE}
         ${CMAKE_SOURCE_DIR} ${CARDWICK_RELEASE}/manifest ${CARDWICK_RELEASE}/manifest/setup.res --manifest)
set_tests_properties(release_signature release_signing_refused release_manifest_shape PROPERTIES
                     FIXTURES_REQUIRED release TIMEOUT 600)

# e2e_release, in windows.cmake's list of modules, runs the signed and the manifest builds under Wine.
set_property(TEST e2e_release APPEND PROPERTY FIXTURES_REQUIRED release)
