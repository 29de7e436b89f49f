# Regression demos: each recording here is replayed as fast as possible, headless, and what it
# showed (frames, score, wave, lives, page hash) must match the .expected line beside it.
add_executable(make_demos ${CMAKE_CURRENT_LIST_DIR}/make_demos.cpp)
target_link_libraries(make_demos PRIVATE zorblets_game zorblets_testing)

file(GLOB DEMO_FILES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.zdemo)
foreach(demo ${DEMO_FILES})
  get_filename_component(name ${demo} NAME_WE)
  add_test(NAME demo_${name}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:zorblets> -DDEMO=${demo} -DEXPECTED=${CMAKE_CURRENT_LIST_DIR}/${name}.expected
            -P ${CMAKE_CURRENT_LIST_DIR}/check_demo.cmake)
  set_tests_properties(demo_${name} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
endforeach()
