# The real launcher: PE32, GUI subsystem 4.0, no C runtime, KERNEL32/USER32/ADVAPI32 only.
enable_language(RC)
set(CMAKE_RC_FLAGS "-DRC_INVOKED")

add_executable(cardwick_setup WIN32
  ${CARDWICK_DESKTOP_SOURCES}
  desktop/common/lcreg/trace.cpp
  desktop/setup/startup.cpp
  ${CARDWICK_RC}
)
target_include_directories(cardwick_setup PRIVATE ${CARDWICK_INCLUDES})
set_source_files_properties(${CARDWICK_RC} PROPERTIES
  OBJECT_DEPENDS "${CARDWICK_LICENSE_FILE};${CARDWICK_ARCHIVE_FILE};${CMAKE_SOURCE_DIR}/desktop/setup/setup.h")
target_compile_options(cardwick_setup PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:-Os -Wall -Wextra -Werror -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
    -fno-stack-protector -fno-tree-loop-distribute-patterns -fno-ident -ffunction-sections
    -mno-stack-arg-probe -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>)
target_link_options(cardwick_setup PRIVATE
  -nostdlib -s -Wl,-e,_SetupStart@0 -Wl,--subsystem,windows:4.0 -Wl,--major-os-version,4 -Wl,--minor-os-version,0
  -Wl,--no-insert-timestamp -Wl,--gc-sections -Wl,--disable-reloc-section -Wl,--build-id=none)
target_link_libraries(cardwick_setup PRIVATE kernel32 user32 advapi32)
set_target_properties(cardwick_setup PROPERTIES OUTPUT_NAME cardwick_setup LINKER_LANGUAGE CXX)

# Small programs of the end-to-end tests: window probe, stand-in phone installer and browser.
foreach(tool probe standin_installer standin_browser)
  add_executable(${tool} tests/e2e/tools/${tool}.c)
  target_compile_options(${tool} PRIVATE -Os -Wall -Wextra -Werror)
  target_link_options(${tool} PRIVATE -s -Wl,--no-insert-timestamp)
endforeach()
set_target_properties(standin_installer standin_browser PROPERTIES WIN32_EXECUTABLE TRUE)
target_link_libraries(probe PRIVATE user32)

set(CARDWICK_WINDRES ${CMAKE_RC_COMPILER})
include(cmake/resfile.cmake)

# Tests of the real exe: its shape, its reproducibility, and the end-to-end tests under Wine.
enable_testing()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CARDWICK_E2E ${CMAKE_SOURCE_DIR}/tests/e2e)
add_test(NAME exe_shape COMMAND ${Python3_EXECUTABLE} ${CARDWICK_E2E}/check_exe.py $<TARGET_FILE:cardwick_setup>
         ${CARDWICK_LICENSE_FILE} ${CARDWICK_ARCHIVE_FILE} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CARDWICK_RES})
add_test(NAME exe_reproducible COMMAND ${CARDWICK_E2E}/check_reproducible.sh ${CMAKE_SOURCE_DIR}
         $<TARGET_FILE:cardwick_setup>)
add_test(NAME settings_refused COMMAND ${CARDWICK_E2E}/check_settings.sh ${CMAKE_SOURCE_DIR})
add_test(NAME sample_archive_reproducible COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-sample-archive --check)

add_test(NAME e2e_prefix COMMAND ${Python3_EXECUTABLE} ${CARDWICK_E2E}/harness.py --boot)
set_tests_properties(e2e_prefix PROPERTIES FIXTURES_SETUP wine RESOURCE_LOCK wine
                     ENVIRONMENT CARDWICK_BUILD=${CMAKE_BINARY_DIR})
foreach(module main_menu licence web install codepage trust)
  add_test(NAME e2e_${module} COMMAND ${Python3_EXECUTABLE} -m unittest -v test_${module}
           WORKING_DIRECTORY ${CARDWICK_E2E})
  set_tests_properties(e2e_${module} PROPERTIES FIXTURES_REQUIRED wine RESOURCE_LOCK wine TIMEOUT 900
                       ENVIRONMENT "CARDWICK_BUILD=${CMAKE_BINARY_DIR};PYTHONDONTWRITEBYTECODE=1")
endforeach()
