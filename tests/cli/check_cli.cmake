# Runs GAME with ARGS (comma-separated) in an empty scratch folder and checks its exit status (RC)
# and that its standard error matches ERR (a regular expression); with NO_FILE, that no file
# of that name was created.
set(work ${SCRATCH}/cli_${NAME})
file(REMOVE_RECURSE ${work})
file(MAKE_DIRECTORY ${work})
string(REPLACE "," ";" ARGS "${ARGS}")
execute_process(COMMAND ${GAME} ${ARGS} WORKING_DIRECTORY ${work} TIMEOUT 60
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL RC)
  message(FATAL_ERROR "exit status ${rc}, expected ${RC}\n${out}${err}")
endif()
if(NOT err MATCHES "${ERR}")
  message(FATAL_ERROR "standard error does not say \"${ERR}\":\n${err}")
endif()
if(NO_FILE AND EXISTS ${work}/${NO_FILE})
  message(FATAL_ERROR "${NO_FILE} was created")
endif()
file(REMOVE_RECURSE ${work})
