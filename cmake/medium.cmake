# Makes the release's CD image (cmake -P, run by the build): ISO 9660 with Joliet names, holding the exe and
# an autorun.inf that starts it, and nothing else. Its dates are the release's time (cmake/source-time.cmake,
# the signing time of a signed build), so the same sources give the same bytes.
# -D: EXE OUT LABEL NAME SOURCE_DIR GIT XORRISO
set(partial "${OUT}.partial")
set(files "${OUT}.files")
# Whatever fails below, no image at OUT holds an older exe.
file(REMOVE_RECURSE "${OUT}" "${partial}" "${files}")

include("${SOURCE_DIR}/cmake/source-time.cmake")
cardwick_source_time(time "${SOURCE_DIR}" "${GIT}")
if(time_ERROR)
  message(FATAL_ERROR "no date for the disc image: ${time_ERROR}")
endif()

get_filename_component(exe_name "${EXE}" NAME)
file(MAKE_DIRECTORY "${files}")
file(COPY "${EXE}" DESTINATION "${files}")
# AutoPlay reads it as an INI file of the ANSI code page: CR LF, ASCII. open= and icon= are paths from the
# disc's root, icon= the exe's first icon group; label= names the drive in Explorer.
file(WRITE "${files}/autorun.inf"
  "[autorun]\r\nopen=${exe_name}\r\nicon=${exe_name},0\r\nlabel=${NAME}\r\n")

# No Rock Ridge: it would add owners and modes that Windows never reads. Level 2 keeps the ISO 9660 names
# whole (CARDWICK_SETUP.EXE) for a reader without Joliet; times in GMT, every file's from the release's.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${time} TZ=UTC
          "${XORRISO}" -no_rc -report_about SORRY -abort_on FAILURE -outdev "${partial}"
          -compliance iso_9660_level=2:always_gmt -rockridge off -joliet on -volid "${LABEL}"
          -volume_date all_file_dates "=${time}"
          -map "${files}/${exe_name}" "/${exe_name}" -map "${files}/autorun.inf" /autorun.inf -commit
  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE "${files}")
if(NOT code EQUAL 0)
  file(REMOVE "${partial}")
  message(FATAL_ERROR "xorriso could not make ${OUT}:\n${out}")
endif()
file(RENAME "${partial}" "${OUT}")
file(SIZE "${OUT}" size)
file(SHA256 "${OUT}" sha)
message("Disc image ${OUT}: ${size} bytes, label ${LABEL}, dated ${time}\nSHA-256 of the disc image: ${sha}")
