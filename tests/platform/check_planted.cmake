# Plants one upward include at a time in a copy of the sources and runs the include scan on
# it: each must fail it, naming the file. -DROOT=<sources> -DWORK=<scratch> -DCHECK=<scan>.
set(plants
  "engine/platform/device/screen.h|engine/platform/frontend/frontend.h"
  "engine/platform/core/start.h|engine/platform/shell/pump.h"
  "engine/platform/util/bytes.h|engine/display/display.h"
  "engine/display/display.h|engine/sprites/sprites.h"
  "engine/sound/sound.h|game/game.h"
  "engine/input/input.h|engine/platform/device/device.h"
  "game/game.h|engine/platform/platform.h"
  "game/assets.h|engine/sound/sound_internal.h")
# The scan passes on the tree as it is first: a failure below is the plant's.
file(REMOVE_RECURSE ${WORK})
file(COPY ${ROOT}/engine ${ROOT}/game DESTINATION ${WORK})
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the scan fails on the tree as it is:\n${err}")
endif()
foreach(plant ${plants})
  string(REPLACE "|" ";" fields "${plant}")
  list(GET fields 0 file)
  list(GET fields 1 header)
  file(READ ${ROOT}/${file} original)
  file(WRITE ${WORK}/${file} "${original}#include \"${header}\"\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${WORK} -P ${CHECK} RESULT_VARIABLE rc OUTPUT_QUIET ERROR_VARIABLE err)
  file(WRITE ${WORK}/${file} "${original}")
  if(rc EQUAL 0)
    message(FATAL_ERROR "the scan let ${file} include ${header}")
  endif()
  string(FIND "${err}" "${file} " named)
  if(named EQUAL -1)
    message(FATAL_ERROR "the scan failed on ${file} including ${header} without naming it:\n${err}")
  endif()
endforeach()
list(LENGTH plants n)
message(STATUS "the scan refused all ${n} planted includes")
