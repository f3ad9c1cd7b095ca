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
# -Oz: GCC's level that puts size before speed even where -Os would not (a small constant pushed and popped
# rather than moved, ...): 24 bytes less code than -Os, and nothing here is fast enough to notice.
target_compile_options(cardwick_setup PRIVATE
  $<$<COMPILE_LANGUAGE:CXX>:-Oz -Wall -Wextra -Werror -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables
    -fno-stack-protector -fno-tree-loop-distribute-patterns -fno-ident -ffunction-sections
    -mno-stack-arg-probe -mpreferred-stack-boundary=2 -fomit-frame-pointer -flto -ffile-prefix-map=${CMAKE_SOURCE_DIR}=.>)
# The layout is cmake/cardwick_setup.ld's: the texts share the code's section, which takes one 512-byte block
# of padding out of the file; an input section that the script does not place fails the link.
target_link_options(cardwick_setup PRIVATE
  -flto -Oz -mpreferred-stack-boundary=2 -fomit-frame-pointer
  -Wl,-T,${CMAKE_SOURCE_DIR}/cmake/cardwick_setup.ld -Wl,--orphan-handling=error
  -nostdlib -s -Wl,-e,_SetupStart@0 -Wl,--subsystem,windows:4.0 -Wl,--major-os-version,4 -Wl,--minor-os-version,0
  -Wl,--no-insert-timestamp -Wl,--gc-sections -Wl,--build-id=none
  -Wl,--dynamicbase -Wl,--nxcompat -Wl,--tsaware -Wl,--no-seh)
if(CARDWICK_ARCHIVE_SIZE GREATER_EQUAL CARDWICK_RSRC_PAGE_FROM)
  target_link_options(cardwick_setup PRIVATE -Wl,--defsym,__rsrc_file_alignment__=4096)
endif()
target_link_libraries(cardwick_setup PRIVATE kernel32 user32 advapi32)
set_target_properties(cardwick_setup PROPERTIES OUTPUT_NAME cardwick_setup LINKER_LANGUAGE CXX
  LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/cardwick_setup.ld)

include(cmake/release.cmake)

set(CARDWICK_WINDRES ${CMAKE_RC_COMPILER})
include(cmake/resfile.cmake)

include(cmake/windows-tests.cmake)
