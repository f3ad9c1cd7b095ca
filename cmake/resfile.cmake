# The resources as windres compiles them from the resource script, in a .res file of their own: hostwin
# serves them to the host tests, and the exe's check compares the exe's resources with them.
set(CARDWICK_RES ${CMAKE_BINARY_DIR}/setup.res)
add_custom_command(OUTPUT ${CARDWICK_RES}
  COMMAND ${CARDWICK_WINDRES} -O res -DRC_INVOKED -I ${CMAKE_SOURCE_DIR}/desktop -I ${CMAKE_BINARY_DIR}/generated
          ${CARDWICK_RC} -o ${CARDWICK_RES}
  DEPENDS ${CARDWICK_RC_INPUTS}
  VERBATIM)
add_custom_target(cardwick_res ALL DEPENDS ${CARDWICK_RES})
