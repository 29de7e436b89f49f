# The generator's own code, so that the tests can compare the files with what it makes.
if(TARGET test_tools AND TARGET zorblets_assets)
  target_link_libraries(test_tools PRIVATE zorblets_assets)
endif()
# The generated files' names as the build lists them, to be checked against the table.
if(TARGET test_tools AND DEFINED ZORBLETS_ASSET_NAMES)
  list(JOIN ZORBLETS_ASSET_NAMES " " asset_names)
  target_compile_definitions(test_tools PRIVATE ZORBLETS_ASSET_NAMES="${asset_names}")
endif()
