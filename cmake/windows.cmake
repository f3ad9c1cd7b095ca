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
set_source_files_properties(${CARDWICK_RC} PROPERTIES OBJECT_DEPENDS "${CARDWICK_RC_INPUTS}")
# -flto: the small functions of each file are inlined across files, and the trace hook's empty body with its
# source-path text drops out; the image is that much smaller (each section is padded to 512 bytes in the file).
# -fomit-frame-pointer: the i686 MinGW compiler keeps EBP as a frame pointer by default, a prologue and an
# epilogue in every function; nothing here walks the stack.
# -mpreferred-stack-boundary=2: the 4-byte stack alignment that Win32 promises is all this code needs; GCC's
# 16 cost an adjustment of the stack around most calls (300 bytes of code).
target_compile_options(cardwick_setup PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:-Os -Wall -Wextra -Werror -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
    -fno-stack-protector -fno-tree-loop-distribute-patterns -fno-ident -ffunction-sections
    -mno-stack-arg-probe -mpreferred-stack-boundary=2 -fomit-frame-pointer -flto -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>)
target_link_options(cardwick_setup PRIVATE
  -flto -Os -mpreferred-stack-boundary=2 -fomit-frame-pointer
  -nostdlib -s -Wl,-e,_SetupStart@0 -Wl,--subsystem,windows:4.0 -Wl,--major-os-version,4 -Wl,--minor-os-version,0
  -Wl,--no-insert-timestamp -Wl,--gc-sections -Wl,--build-id=none
  -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware -Wl,--no-seh)
target_link_libraries(cardwick_setup PRIVATE kernel32 user32 advapi32)
set_target_properties(cardwick_setup PROPERTIES OUTPUT_NAME cardwick_setup LINKER_LANGUAGE CXX)

# Small programs of the end-to-end tests: window probe, stand-in phone installer and browser.
foreach(tool probe standin_installer standin_browser)
  add_executable(${tool} tests/e2e/tools/${tool}.c)
  target_compile_options(${tool} PRIVATE -Os -Wall -Wextra -Werror)
  target_link_options(${tool} PRIVATE -s -Wl,--no-insert-timestamp)
endforeach()
set_target_properties(standin_installer standin_browser PROPERTIES WIN32_EXECUTABLE TRUE)
target_link_libraries(probe PRIVATE user32 gdi32)

include(cmake/release.cmake)

# DLLs of ours named like system DLLs that a dialog program may load by name, to plant beside the launcher,
# and a program that loads one by name. In a folder of their own, away from the exe in this build folder.
set(CARDWICK_PLANTED_DLLS
  apphelp bcrypt comctl32 comdlg32 cryptbase cryptsp dbghelp dwmapi dwrite imm32 iphlpapi mpr msctf msimg32
  netapi32 ntmarta oleacc profapi propsys riched20 secur32 setupapi shfolder sspicli textshaping userenv
  uxtheme version windowscodecs winmm winsta wtsapi32)
foreach(name ${CARDWICK_PLANTED_DLLS})
  add_library(planted_${name} SHARED tests/e2e/tools/planted_dll.c)
  target_compile_options(planted_${name} PRIVATE -Os -Wall -Wextra -Werror)
  target_link_options(planted_${name} PRIVATE -nostdlib -s -Wl,-e,_PlantedMain@12 -Wl,--no-insert-timestamp)
  target_link_libraries(planted_${name} PRIVATE kernel32)
  set_target_properties(planted_${name} PROPERTIES OUTPUT_NAME ${name} PREFIX ""
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted)
endforeach()
add_executable(load_by_name tests/e2e/tools/load_by_name.c)
target_compile_options(load_by_name PRIVATE -Os -Wall -Wextra -Werror)
target_link_options(load_by_name PRIVATE -s -Wl,--no-insert-timestamp)
set_target_properties(load_by_name PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/planted)

set(CARDWICK_WINDRES ${CMAKE_RC_COMPILER})
include(cmake/resfile.cmake)

# Tests of the real exe: its shape, its reproducibility, and the end-to-end tests under Wine.
enable_testing()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CARDWICK_E2E ${CMAKE_SOURCE_DIR}/tests/e2e)
# This tree's settings, for the tests that build the launcher again, and what check_exe.py expects of them.
set(CARDWICK_SETTINGS -DCARDWICK_WEB_HOST=${CARDWICK_WEB_HOST} -DCARDWICK_LICENSE_FILE=${CARDWICK_LICENSE_FILE}
    -DCARDWICK_ARCHIVE_FILE=${CARDWICK_ARCHIVE_FILE} -DCARDWICK_MANIFEST=${CARDWICK_MANIFEST}
    -DCARDWICK_VERSION_INFO=${CARDWICK_VERSION_INFO})
set(CARDWICK_SHAPE --host ${CARDWICK_WEB_HOST})
if(CARDWICK_MANIFEST)
  list(APPEND CARDWICK_SHAPE --manifest)
endif()
if(CARDWICK_VERSION_INFO)
  list(APPEND CARDWICK_SHAPE --version-info)
endif()
add_test(NAME exe_shape COMMAND ${Python3_EXECUTABLE} ${CARDWICK_E2E}/check_exe.py $<TARGET_FILE:cardwick_setup>
         ${CARDWICK_LICENSE_FILE} ${CARDWICK_ARCHIVE_FILE} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CARDWICK_RES}
         ${CARDWICK_SHAPE})
add_test(NAME exe_reproducible COMMAND ${CARDWICK_E2E}/check_reproducible.sh ${CMAKE_SOURCE_DIR}
         $<TARGET_FILE:cardwick_setup> ${CARDWICK_SETTINGS})
add_test(NAME settings_refused COMMAND ${CARDWICK_E2E}/check_settings.sh ${CMAKE_SOURCE_DIR})
add_test(NAME settings_rebuild COMMAND ${CARDWICK_E2E}/check_rebuild.sh ${CMAKE_SOURCE_DIR}
         ${CMAKE_BINARY_DIR}/settings_rebuild ${CARDWICK_SETTINGS})
set_tests_properties(settings_rebuild PROPERTIES TIMEOUT 600)
add_test(NAME sample_archive_reproducible COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-sample-archive --check)

# Each kind of prefix is booted once: win32, and win64, where the launcher runs under WoW64 as on 64-bit
# Windows. Then the modules run side by side, each in its own copy of its kind's prefix
# (build/windows/e2e/<kind>/<module>) and on its own display. The modules that walk the menu, the licence,
# the Install road, the planted DLLs and the web pages run in both kinds.
set(CARDWICK_E2E_MODULES main_menu licence web install wait codepage trust release image folders large)
set(CARDWICK_E2E_WIN64_MODULES main_menu licence web install wait image)
foreach(arch win32 win64)
  if(arch STREQUAL win32)
    set(suffix "")
    set(modules ${CARDWICK_E2E_MODULES})
  else()
    set(suffix _${arch})
    set(modules ${CARDWICK_E2E_WIN64_MODULES})
  endif()
  set(env "CARDWICK_BUILD=${CMAKE_BINARY_DIR};CARDWICK_E2E_ARCH=${arch}")
  add_test(NAME e2e_prefix${suffix} COMMAND ${Python3_EXECUTABLE} ${CARDWICK_E2E}/harness.py --boot)
  set_tests_properties(e2e_prefix${suffix} PROPERTIES FIXTURES_SETUP wine${suffix} ENVIRONMENT "${env}")
  foreach(module ${modules})
    add_test(NAME e2e_${module}${suffix} COMMAND ${Python3_EXECUTABLE} -m unittest -v test_${module}
             WORKING_DIRECTORY ${CARDWICK_E2E})
    set_tests_properties(e2e_${module}${suffix} PROPERTIES FIXTURES_REQUIRED wine${suffix} TIMEOUT 900
                         ENVIRONMENT "${env};CARDWICK_E2E_COPY=${module};PYTHONDONTWRITEBYTECODE=1")
  endforeach()
endforeach()
include(cmake/release-tests.cmake)

# e2e_large runs a launcher of its own around a 64 MiB archive, written in many pieces.
add_test(NAME large_archive_build COMMAND ${CARDWICK_E2E}/make_large_build.sh ${CMAKE_SOURCE_DIR}
         ${CMAKE_BINARY_DIR}/large-archive 67108864 -DCARDWICK_WEB_HOST=${CARDWICK_WEB_HOST}
         -DCARDWICK_LICENSE_FILE=${CARDWICK_LICENSE_FILE})
set_tests_properties(large_archive_build PROPERTIES FIXTURES_SETUP large_archive TIMEOUT 600)
set_property(TEST e2e_large APPEND PROPERTY FIXTURES_REQUIRED large_archive)
