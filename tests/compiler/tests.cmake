# The compiler guard reaches every file the build compiles, tests and tools included.
if(ZORBLETS_GCC_GUARD)
  add_test(NAME compiler_guard_everywhere
    COMMAND ${CMAKE_COMMAND} -DCOMMANDS=${CMAKE_BINARY_DIR}/compile_commands.json -DFLAG=${ZORBLETS_GCC_GUARD}
            -P ${CMAKE_CURRENT_LIST_DIR}/check_guard.cmake)
endif()
