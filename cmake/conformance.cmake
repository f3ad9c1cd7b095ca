# The conformance tables (tests/conformance/): one source against the Windows API, built against hostwin
# on the host and with MinGW into a Windows console program that runs under Wine in both prefix kinds.
# `ctest -R conformance` runs them in either preset.
set(CARDWICK_CONFORMANCE ${CMAKE_SOURCE_DIR}/tests/conformance)
if(WIN32)
  # The product's resources, so that the resource rows find what the launcher finds.
  add_executable(conformance ${CARDWICK_CONFORMANCE}/conformance.cpp ${CARDWICK_CONFORMANCE}/platform_windows.cpp
                 ${CARDWICK_RC})
  target_include_directories(conformance PRIVATE ${CARDWICK_INCLUDES})
  target_compile_definitions(conformance PRIVATE
    CARDWICK_LICENSE_SIZE=${CARDWICK_LICENSE_SIZE}u CARDWICK_ARCHIVE_SIZE=${CARDWICK_ARCHIVE_SIZE}u)
  target_compile_options(conformance PRIVATE $<$<COMPILE_LANGUAGE:CXX>:-O1 -Wall -Wextra -Werror -fno-exceptions>)
  # Static: the prefixes hold no MinGW runtime DLLs.
  target_link_options(conformance PRIVATE -static -s -Wl,--no-insert-timestamp)
  target_link_libraries(conformance PRIVATE user32 advapi32)
  # One run of the tables per prefix kind (two, under two locales, for the code-page tables), in a module
  # of the end-to-end harness: its own copy of the prefix, on its own display for the dialog and queue rows.
  foreach(arch win32 win64)
    set(suffix "")
    if(arch STREQUAL win64)
      set(suffix _${arch})
    endif()
    add_test(NAME conformance${suffix} COMMAND ${Python3_EXECUTABLE} -m unittest -v test_conformance
             WORKING_DIRECTORY ${CARDWICK_E2E})
    set_tests_properties(conformance${suffix} PROPERTIES FIXTURES_REQUIRED wine${suffix} TIMEOUT 600 COST 12
      ENVIRONMENT "CARDWICK_BUILD=${CMAKE_BINARY_DIR};CARDWICK_E2E_ARCH=${arch};CARDWICK_E2E_COPY=conformance;PYTHONDONTWRITEBYTECODE=1")
  endforeach()
else()
  add_executable(conformance ${CARDWICK_CONFORMANCE}/conformance.cpp ${CARDWICK_CONFORMANCE}/platform_host.cpp)
  target_include_directories(conformance PRIVATE ${CARDWICK_INCLUDES})
  target_link_libraries(conformance PRIVATE hostwin)
  target_compile_definitions(conformance PRIVATE
    CARDWICK_LICENSE_SIZE=${CARDWICK_LICENSE_SIZE}u CARDWICK_ARCHIVE_SIZE=${CARDWICK_ARCHIVE_SIZE}u)
  target_compile_options(conformance PRIVATE ${CARDWICK_WARNINGS} ${CARDWICK_SANITIZE})
  target_link_options(conformance PRIVATE ${CARDWICK_SANITIZE})
  add_test(NAME conformance COMMAND conformance)
endif()
