# The platform's rooms, the engine's libraries and the game keep their layers. Each library is
# linked whole, with only the libraries it declares below it, into a program of its own: a
# call to one above it leaves a symbol undefined and the build fails. The include scan (run at
# every build, see the top CMakeLists.txt) catches a header from above that the linker cannot
# see (a type, an inline function).
set(ZORBLETS_LAYERS zorblets_util zorblets_backend zorblets_record zorblets_core zorblets_device zorblets_frontend
                    zorblets_shell zorblets_display zorblets_sound zorblets_sprites zorblets_input zorblets_game)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/layer_check.cpp "int main() { return 0; }\n")
foreach(layer ${ZORBLETS_LAYERS})
  add_executable(layer_check_${layer} ${CMAKE_CURRENT_BINARY_DIR}/layer_check.cpp)
  target_link_libraries(layer_check_${layer} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${layer}>")
  add_test(NAME layer_links_alone_${layer} COMMAND layer_check_${layer})
endforeach()
add_test(NAME layers_include_only_below
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)
# The scan refuses what it should: a copy of the tree with one include planted upward, for
# each floor, fails it.
add_test(NAME layers_scan_refuses_planted_includes
  COMMAND ${CMAKE_COMMAND} -DROOT=${CMAKE_SOURCE_DIR} -DWORK=${CMAKE_CURRENT_BINARY_DIR}/planted
          -DCHECK=${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake -P ${CMAKE_CURRENT_LIST_DIR}/check_planted.cmake)
