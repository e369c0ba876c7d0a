# The time that the Windows builds stamp into their PE headers: SOURCE_DATE_EPOCH
# (make passes the last commit's time), so that every clone of a commit links the
# same bytes. The linker reads it from its environment; a changed time relinks.
#   demo_release_time(<target>)   relink <target> when the time changes
set(DEMO_RELEASE_TIME "$ENV{SOURCE_DATE_EPOCH}")
set(DEMO_RELEASE_TIME_FILE ${CMAKE_BINARY_DIR}/release_time.txt)
# Written only when it changes, so that an unchanged time relinks nothing.
file(CONFIGURE OUTPUT ${DEMO_RELEASE_TIME_FILE} CONTENT "${DEMO_RELEASE_TIME}\n")
if(DEMO_RELEASE_TIME)
  set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${DEMO_RELEASE_TIME})
  set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${DEMO_RELEASE_TIME})
endif()

function(demo_release_time target)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${DEMO_RELEASE_TIME_FILE})
endfunction()
