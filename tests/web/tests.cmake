# The native title screen, which the browser test compares the page's picture with.
add_executable(title_page ${CMAKE_CURRENT_LIST_DIR}/native/title_page.cpp)
target_link_libraries(title_page PRIVATE zorblets_game zorblets_testing)
