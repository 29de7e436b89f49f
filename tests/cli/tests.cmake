# The command-line tests run the real program: they need it built, and where it is.
if(TARGET test_cli)
  target_compile_definitions(test_cli PRIVATE ZORBLETS_GAME="$<TARGET_FILE:zorblets>"
                                              ZORBLETS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(test_cli zorblets)
endif()
