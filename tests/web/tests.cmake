# The native title screen, which the browser test compares the page's picture with.
add_executable(title_page ${CMAKE_CURRENT_LIST_DIR}/native/title_page.cpp)
target_link_libraries(title_page PRIVATE zorblets_game zorblets_testing)

# web/serve as a hostile client tries it: needs only python3 and a scratch folder of its own.
find_package(Python3 COMPONENTS Interpreter)
if(Python3_Interpreter_FOUND)
  add_test(NAME web_serve COMMAND ${Python3_EXECUTABLE} ${CMAKE_CURRENT_LIST_DIR}/serve_test.py
                                  ${CMAKE_SOURCE_DIR}/web/serve)
  # A bound for a hung server only.
  set_tests_properties(web_serve PROPERTIES TIMEOUT 300)
endif()
