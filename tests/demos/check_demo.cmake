# Replays DEMO with GAME --headless --timedemo and compares what it printed with EXPECTED,
# leaving out the time taken. Optional: EXTRA_ARGS (more options) and WORKDIR (where to run).
if(NOT WORKDIR)
  set(WORKDIR .)
endif()
execute_process(COMMAND ${GAME} --headless --timedemo ${DEMO} ${EXTRA_ARGS}
  WORKING_DIRECTORY ${WORKDIR}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "replay failed (${rc}): ${err}")
endif()
file(READ ${EXPECTED} expected)
string(REGEX REPLACE "seconds [^ ]+ fps [^ ]+ " "" got "${out}")
string(REGEX REPLACE "seconds [^ ]+ fps [^ ]+ " "" want "${expected}")
string(STRIP "${got}" got)
string(STRIP "${want}" want)
if(NOT got STREQUAL want)
  message(FATAL_ERROR "the replay differs from the recording\n  expected: ${want}\n  got:      ${got}")
endif()
message(STATUS "${out}")
