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
