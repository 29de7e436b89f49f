# The generator's own code, so that the tests can compare the files with what it makes.
if(TARGET test_tools AND TARGET zorblets_assets)
  target_link_libraries(test_tools PRIVATE zorblets_assets)
endif()
