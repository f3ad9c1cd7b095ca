# The Windows build's tests: the small programs they run, the planted DLLs, and the tests' registration.

# Small programs of the end-to-end tests: window probe, stand-in phone installer and browser, a disc's start
# as AutoPlay makes it, and the shell's icon of a file.
foreach(tool probe standin_installer standin_browser autoplay shell_icon)
  add_executable(${tool} tests/e2e/tools/${tool}.c)
  target_compile_options(${tool} PRIVATE -Os -Wall -Wextra -Werror)
  target_link_options(${tool} PRIVATE -s -Wl,--no-insert-timestamp)
endforeach()
set_target_properties(standin_installer standin_browser PROPERTIES WIN32_EXECUTABLE TRUE)
target_link_libraries(probe PRIVATE user32 gdi32)
target_link_libraries(shell_icon PRIVATE shell32 user32 gdi32)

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

# Tests of the real exe: its shape, its reproducibility, and the end-to-end tests under Wine.
enable_testing()
find_package(Python3 REQUIRED COMPONENTS Interpreter)
set(CARDWICK_E2E ${CMAKE_SOURCE_DIR}/tests/e2e)
set(CARDWICK_CHECKS ${CMAKE_SOURCE_DIR}/tests/build)
# This tree's settings, for the tests that build the launcher again, and what check_exe.py expects of them.
set(CARDWICK_SETTINGS -DCARDWICK_WEB_HOST=${CARDWICK_WEB_HOST} -DCARDWICK_LICENSE_FILE=${CARDWICK_LICENSE_FILE}
    -DCARDWICK_ARCHIVE_FILE=${CARDWICK_ARCHIVE_FILE} -DCARDWICK_MANIFEST=${CARDWICK_MANIFEST}
    -DCARDWICK_VERSION_INFO=${CARDWICK_VERSION_INFO} -DCARDWICK_ICON=${CARDWICK_ICON})
# The build checks that no other test waits for run at a lower priority: their compilers would otherwise
# slow down the prefix boots that every end-to-end test waits for.
set(CARDWICK_NICE nice -n 10)
set(CARDWICK_SHAPE --host ${CARDWICK_WEB_HOST} --rsrc-page-from ${CARDWICK_RSRC_PAGE_FROM})
if(CARDWICK_ICON)
  list(APPEND CARDWICK_SHAPE --icon ${CARDWICK_ICON})
endif()
if(CARDWICK_MANIFEST)
  list(APPEND CARDWICK_SHAPE --manifest)
endif()
if(CARDWICK_VERSION_INFO)
  list(APPEND CARDWICK_SHAPE --version-info)
endif()
add_test(NAME exe_shape COMMAND ${Python3_EXECUTABLE} ${CARDWICK_CHECKS}/check_exe.py $<TARGET_FILE:cardwick_setup>
         ${CARDWICK_LICENSE_FILE} ${CARDWICK_ARCHIVE_FILE} ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR} ${CARDWICK_RES}
         ${CARDWICK_SHAPE})
# Launchers around archives of one byte less than the size from which .rsrc's data is page-aligned in the
# file and of that size, built in layout/, checked as the exe is.
add_test(NAME exe_layout COMMAND ${CARDWICK_NICE} ${CARDWICK_CHECKS}/check_layout.sh ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/layout
         ${CARDWICK_RSRC_PAGE_FROM} ${CARDWICK_LICENSE_FILE} ${CARDWICK_SETTINGS} -- ${CARDWICK_SHAPE})
set_tests_properties(exe_layout PROPERTIES TIMEOUT 600 COST 50)
# A tree that makes the CD image (the release preset) checks it: read back, its files, labels and dates.
if(CARDWICK_MEDIUM)
  add_test(NAME medium_image COMMAND ${Python3_EXECUTABLE} ${CARDWICK_CHECKS}/check_medium.py ${CARDWICK_MEDIUM_IMAGE}
           ${CARDWICK_EXE} ${CARDWICK_VOLUME_LABEL} ${CARDWICK_PRODUCT_NAME})
endif()
add_test(NAME exe_reproducible COMMAND ${CARDWICK_NICE} ${CARDWICK_CHECKS}/check_reproducible.sh ${CMAKE_SOURCE_DIR}
         $<TARGET_FILE:cardwick_setup> ${CARDWICK_SETTINGS})
add_test(NAME settings_refused COMMAND ${CARDWICK_NICE} ${CARDWICK_CHECKS}/check_settings.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(settings_refused PROPERTIES COST 50)
add_test(NAME settings_rebuild COMMAND ${CARDWICK_NICE} ${CARDWICK_CHECKS}/check_rebuild.sh ${CMAKE_SOURCE_DIR}
         ${CMAKE_BINARY_DIR}/settings_rebuild ${CARDWICK_SETTINGS})
set_tests_properties(settings_rebuild PROPERTIES TIMEOUT 600 COST 100)
add_test(NAME sample_archive_reproducible COMMAND ${CMAKE_SOURCE_DIR}/scripts/make-sample-archive --check)
add_test(NAME icon_file COMMAND ${Python3_EXECUTABLE} ${CARDWICK_CHECKS}/check_icon.py
         ${CMAKE_SOURCE_DIR}/desktop/setup/resources/cardwick.ico ${CMAKE_SOURCE_DIR})

# Each kind of prefix is booted once: win32, and win64, where the launcher runs under WoW64 as on 64-bit
# Windows. Then the modules run side by side, each in its own copy of its kind's prefix
# (build/windows/e2e/<kind>/<module>) and on its own display. The modules that walk the menu, the licence,
# the Install road (from the working folder and from a medium that cannot take the archive, and the
# archive's delete after it and at the session's end), the planted programs and DLLs and the web pages
# run in both kinds.
set(CARDWICK_E2E_MODULES main_menu licence web install wait codepage trust release image folders large medium program native cleanup)
set(CARDWICK_E2E_WIN64_MODULES main_menu licence web install wait image release medium program native cleanup)
# Modules that run as so many ctest tests side by side, in both kinds, MODULE=COUNT: the suite takes as long
# as its longest test, and each of these would take 20 s to a minute whole. Each shard runs every COUNT-th
# test of the module (tests/e2e/shard.py), with its own copy of the prefix, scratch folder and display; a
# test takes 4 to 20 s, so a shard holds two or three, or one of the long ones.
set(CARDWICK_E2E_SHARDS web=4 install=4 release=4 wait=4 folders=2 program=3 native=2)
# About how many seconds each ctest test of a module takes on an idle machine, MODULE=SECONDS (5 unless
# given): ctest starts the tests that are ready in the order of their COST, the longest first, so that no
# long one is left to run alone at the end.
set(CARDWICK_E2E_COSTS wait=14 install=16 web=14 release=12 program=12 main_menu=14 folders=9 licence=12
    trust=15 medium=13 image=12 large=9 cleanup=25)

# The ctest tests of one module in one kind: e2e_<module><suffix>, or e2e_<module>_<n>of<count><suffix> for
# each shard; all labelled e2e_<module><suffix> (ctest -L), and their names in CARDWICK_E2E_TESTS_<that>.
# The number that a MODULE=NUMBER list gives the module, else the default, in out.
function(cardwick_module_number list module default out)
  set(number ${default})
  foreach(entry ${list})
    if(entry MATCHES "^${module}=([1-9][0-9]*)$")
      set(number ${CMAKE_MATCH_1})
    endif()
  endforeach()
  set(${out} ${number} PARENT_SCOPE)
endfunction()

function(cardwick_e2e_module module arch suffix)
  cardwick_module_number("${CARDWICK_E2E_SHARDS}" ${module} 1 count)
  cardwick_module_number("${CARDWICK_E2E_COSTS}" ${module} 5 cost)
  set(tests)
  foreach(number RANGE 1 ${count})
    if(count EQUAL 1)
      set(name e2e_${module}${suffix})
      set(copy ${module})
      set(command -m unittest -v test_${module})
    else()
      set(name e2e_${module}_${number}of${count}${suffix})
      set(copy ${module}_${number}of${count})
      set(command shard.py test_${module} ${number} ${count})
    endif()
    add_test(NAME ${name} COMMAND ${Python3_EXECUTABLE} ${command} WORKING_DIRECTORY ${CARDWICK_E2E})
    set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine${suffix} TIMEOUT 900 LABELS e2e_${module}${suffix} COST ${cost}
      ENVIRONMENT "CARDWICK_BUILD=${CMAKE_BINARY_DIR};CARDWICK_E2E_ARCH=${arch};CARDWICK_E2E_COPY=${copy};PYTHONDONTWRITEBYTECODE=1")
    list(APPEND tests ${name})
  endforeach()
  set(CARDWICK_E2E_TESTS_${module}${suffix} ${tests} PARENT_SCOPE)
endfunction()

foreach(arch win32 win64)
  if(arch STREQUAL win32)
    set(suffix "")
    set(modules ${CARDWICK_E2E_MODULES})
  else()
    set(suffix _${arch})
    set(modules ${CARDWICK_E2E_WIN64_MODULES})
  endif()
  add_test(NAME e2e_prefix${suffix} COMMAND ${Python3_EXECUTABLE} ${CARDWICK_E2E}/harness.py --boot)
  # First of all: every end-to-end test waits for its kind's boot, the 64-bit one's the longest.
  set_tests_properties(e2e_prefix${suffix} PROPERTIES FIXTURES_SETUP wine${suffix} COST 1000
                       ENVIRONMENT "CARDWICK_BUILD=${CMAKE_BINARY_DIR};CARDWICK_E2E_ARCH=${arch}")
  foreach(module ${modules})
    cardwick_e2e_module(${module} ${arch} "${suffix}")
  endforeach()
endforeach()
include(cmake/release-tests.cmake)

# e2e_large runs a launcher of its own around a 64 MiB archive, written in many pieces.
add_test(NAME large_archive_build COMMAND ${CARDWICK_CHECKS}/make_large_build.sh ${CMAKE_SOURCE_DIR}
         ${CMAKE_BINARY_DIR}/large-archive 67108864 -DCARDWICK_WEB_HOST=${CARDWICK_WEB_HOST}
         -DCARDWICK_LICENSE_FILE=${CARDWICK_LICENSE_FILE})
set_tests_properties(large_archive_build PROPERTIES FIXTURES_SETUP large_archive TIMEOUT 600 COST 500)
set_property(TEST ${CARDWICK_E2E_TESTS_large} APPEND PROPERTY FIXTURES_REQUIRED large_archive)
include(cmake/conformance.cmake)
