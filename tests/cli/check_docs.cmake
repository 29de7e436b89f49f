# The options and keys are written down in three places: the program's --help, the man page
# (OPTIONS, KEYS) and the README's tables. Every option --help lists must be in the other two,
# and the keys the game answers to must be in both documents with what they do.
# -DGAME=... -DMAN=dist/rogue-zorblets.6.in -DREADME=README.md
execute_process(COMMAND ${GAME} --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "--help failed: ${rc}")
endif()
file(READ ${MAN} man)
file(READ ${README} readme)
string(REGEX MATCHALL "(^|\n)  (-h, )?--[a-z]+" options "${help}")
list(LENGTH options count)
if(count LESS 8)
  message(FATAL_ERROR "--help lists only ${count} options:\n${help}")
endif()
set(missing "")
foreach(option ${options})
  string(REGEX REPLACE "^\n?  (-h, )?--" "" name "${option}")
  string(FIND "${man}" "\\-\\-${name}" in_man)
  string(FIND "${readme}" "| `--${name}" in_readme)
  if(in_man EQUAL -1)
    list(APPEND missing "--${name} not in the man page")
  endif()
  if(in_readme EQUAL -1)
    list(APPEND missing "--${name} not in the README's options table")
  endif()
endforeach()
# Key, what the man page says of it, what the README's table says of it.
set(keys
  "Z|Steer left|Z (or mouse, joystick, controller) | steer left"
  "X|Steer right|X (or mouse, joystick, controller) | steer right"
  "K \", \" M|Move the cannon up and down|K, M (or mouse, joystick, controller) | move the cannon up, down"
  "F11|fills the screen|F11 | whole-number scale or filling the screen"
  "F12|screenshot|F12 | screenshot"
  "Alt+Enter|full screen and window|Alt+Enter | full screen / window")
foreach(key ${keys})
  string(REPLACE "|" ";" fields "${key}")
  list(POP_FRONT fields name man_text readme_text)
  string(FIND "${man}" "${name}\n" at)
  if(at EQUAL -1)
    list(APPEND missing "key ${name} not in the man page")
  else()
    string(SUBSTRING "${man}" ${at} 400 entry)
    string(FIND "${entry}" "${man_text}" said)
    if(said EQUAL -1)
      list(APPEND missing "the man page's ${name} does not say '${man_text}'")
    endif()
  endif()
  string(FIND "${readme}" "| ${readme_text}" in_readme)
  if(in_readme EQUAL -1)
    list(APPEND missing "the README's controls table lacks '${readme_text}'")
  endif()
endforeach()
if(missing)
  string(REPLACE ";" "\n" missing "${missing}")
  message(FATAL_ERROR "${missing}")
endif()
