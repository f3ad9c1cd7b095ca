# The product code on the Linux host, over hostwin, with sanitizers; the unit tests, or with CARDWICK_FUZZ
# (the fuzz preset, clang) the product built for libFuzzer's coverage; and the fuzz targets.
option(CARDWICK_FUZZ "Build the fuzz targets with libFuzzer (clang) instead of the unit tests" OFF)
if(CARDWICK_FUZZ AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "CARDWICK_FUZZ needs clang's libFuzzer, not ${CMAKE_CXX_COMPILER_ID}: use the fuzz preset")
endif()
find_program(CARDWICK_WINDRES NAMES i686-w64-mingw32-windres)
if(NOT CARDWICK_WINDRES)
  message(FATAL_ERROR "i686-w64-mingw32-windres not found: the host build reads the resources it compiles; scripts/deps installs it")
endif()
include(cmake/resfile.cmake)

set(CARDWICK_SANITIZE -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
set(CARDWICK_WARNINGS -Wall -Wextra -Werror)

add_library(hostwin STATIC
  hostwin/src/core.cpp hostwin/src/handles.cpp hostwin/src/failures.cpp hostwin/src/strings.cpp
  hostwin/src/environment.cpp hostwin/src/sandbox.cpp hostwin/src/shortnames.cpp hostwin/src/files.cpp hostwin/src/attributes.cpp hostwin/src/fileinfo.cpp hostwin/src/folders.cpp
  hostwin/src/resources.cpp
  hostwin/src/dialogs.cpp hostwin/src/registry.cpp hostwin/src/process.cpp
  hostwin/src/codepage.cpp hostwin/src/messages.cpp hostwin/src/modules.cpp hostwin/src/wow64.cpp)
add_dependencies(hostwin cardwick_res)
target_include_directories(hostwin PUBLIC hostwin/include)
target_compile_definitions(hostwin PRIVATE HOSTWIN_RES_FILE="${CARDWICK_RES}")
target_compile_options(hostwin PRIVATE ${CARDWICK_WARNINGS} ${CARDWICK_SANITIZE})
target_compile_features(hostwin PUBLIC cxx_std_17)

add_library(cardwick_desktop STATIC ${CARDWICK_DESKTOP_SOURCES})
target_include_directories(cardwick_desktop PUBLIC ${CARDWICK_INCLUDES})
target_link_libraries(cardwick_desktop PUBLIC hostwin)
target_compile_options(cardwick_desktop PRIVATE ${CARDWICK_WARNINGS} ${CARDWICK_SANITIZE} -fno-exceptions -fno-rtti)
if(CARDWICK_FUZZ)
  # Coverage of the product alone guides the fuzzer; hostwin's own branches would only crowd the corpus.
  target_compile_options(cardwick_desktop PRIVATE -fsanitize=fuzzer-no-link)
endif()

enable_testing()
add_subdirectory(tests/fuzz)
if(CARDWICK_FUZZ)
  return()
endif()

find_package(GTest REQUIRED)

file(GLOB CARDWICK_UNIT_TESTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/unit/*.cpp)
add_executable(unit_tests ${CARDWICK_UNIT_TESTS})
target_link_libraries(unit_tests PRIVATE cardwick_desktop GTest::gtest GTest::gtest_main)
target_compile_options(unit_tests PRIVATE ${CARDWICK_WARNINGS} ${CARDWICK_SANITIZE})
target_link_options(unit_tests PRIVATE ${CARDWICK_SANITIZE})
# The payload that the tests expect is this build's; buildcfg.h says which other resources it holds.
target_compile_definitions(unit_tests PRIVATE
  CARDWICK_LICENSE_PATH="${CARDWICK_LICENSE_FILE}" CARDWICK_ARCHIVE_PATH="${CARDWICK_ARCHIVE_FILE}"
  CARDWICK_LICENSE_SIZE=${CARDWICK_LICENSE_SIZE}u CARDWICK_ARCHIVE_SIZE=${CARDWICK_ARCHIVE_SIZE}u)

include(GoogleTest)
gtest_discover_tests(unit_tests DISCOVERY_TIMEOUT 60)
add_test(NAME hostwin_leaves_no_sandbox
  COMMAND ${CMAKE_SOURCE_DIR}/tests/unit/check_no_sandbox.sh $<TARGET_FILE:unit_tests>)
# The pages' links are checked in the fast loop, so a moved section or a renamed heading shows at once.
find_package(Python3 REQUIRED COMPONENTS Interpreter)
add_test(NAME docs_links COMMAND ${Python3_EXECUTABLE} ${CMAKE_SOURCE_DIR}/tests/build/check_links.py ${CMAKE_SOURCE_DIR})
include(cmake/conformance.cmake)
