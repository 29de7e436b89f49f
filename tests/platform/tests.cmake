# The platform's rooms keep their layers. Each room's library is linked whole, with only the
# rooms it declares below it, into a program of its own: a call from a room to one above it
# leaves a symbol undefined and the build fails. The include scan catches a header from a room
# above that the linker cannot see (a type, an inline function).
set(ZORBLETS_ROOMS zorblets_util zorblets_backend zorblets_record zorblets_start zorblets_device zorblets_player
                   zorblets_shell)
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/layer_check.cpp "int main() { return 0; }\n")
foreach(room ${ZORBLETS_ROOMS})
  add_executable(layer_check_${room} ${CMAKE_CURRENT_BINARY_DIR}/layer_check.cpp)
  target_link_libraries(layer_check_${room} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${room}>")
  add_test(NAME platform_room_links_alone_${room} COMMAND layer_check_${room})
endforeach()
add_test(NAME platform_rooms_include_only_below
  COMMAND ${CMAKE_COMMAND} -DPLATFORM=${CMAKE_SOURCE_DIR}/engine/platform -P ${CMAKE_CURRENT_LIST_DIR}/check_layers.cmake)
