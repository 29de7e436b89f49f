# Installs BUILD into a scratch prefix, then replays DEMO with the installed game started
# from / (nothing of the build or the sources in reach) and compares it with EXPECTED.
set(prefix ${SCRATCH}/installed)
file(REMOVE_RECURSE ${prefix})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix}
  OUTPUT_QUIET ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "install failed: ${err}")
endif()
set(GAME ${prefix}/${BINDIR}/rogue-zorblets)
set(WORKDIR /)
include(${CMAKE_CURRENT_LIST_DIR}/../demos/check_demo.cmake)
file(REMOVE_RECURSE ${prefix})
