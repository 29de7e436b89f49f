# The command line, the data folder search and the installed game, run as a player runs them.
set(CLI_SCRATCH ${CMAKE_CURRENT_BINARY_DIR}/cli_scratch)
set(CLI_DEMO ${CMAKE_SOURCE_DIR}/tests/demos/demo)
# Where the player starts the game: a folder of stray files under the data files' names,
# none of them a picture or a sound; and one holding only a stray backdrop.bmp.
foreach(file ${ZORBLETS_ASSET_FILES})
  get_filename_component(name ${file} NAME)
  file(WRITE ${CLI_SCRATCH}/stray/${name} "not the game's ${name}")
endforeach()
file(WRITE ${CLI_SCRATCH}/partial/backdrop.bmp "not a picture")

add_test(NAME cli_version COMMAND zorblets --version)
set_tests_properties(cli_version PROPERTIES PASS_REGULAR_EXPRESSION "^rogue-zorblets ${PROJECT_VERSION}\n$")

# name, exit status, what standard error says (a pattern: no semicolon, which would split
# the case), the arguments (comma-separated)
set(CLI_CASES
  "file_option_takes_no_option|2|option '--record' needs a value, not '--headless'|--record,--headless"
  "equals_form_takes_no_option|2|option '--timedemo' needs a value, not '--windowed'|--timedemo=--windowed"
  "empty_value|2|option '--data' needs a value|--data="
  "missing_value|2|requires an argument|--headless,--playdemo"
  "unknown_option|2|unrecognized option '--fullscreen'|--fullscreen"
  "stray_argument|2|unexpected argument 'pro'|--headless,pro"
  "record_and_replay|2|--record cannot be combined with a replay|--record=a.zdemo,--timedemo=b.zdemo"
  "unreadable_replay|1|cannot replay missing.zdemo|--headless,--timedemo=missing.zdemo"
  # (a ; would split the row: the . stands for it)
  "named_folder_alone|1|cannot read data file \"base_ship.bmp\": No such file or directory. looked in ${CLI_SCRATCH}/partial/[^,]*$|--headless,--data,${CLI_SCRATCH}/partial"
)
foreach(case ${CLI_CASES})
  string(REPLACE "|" ";" fields "${case}")
  list(POP_FRONT fields name rc err args)
  add_test(NAME cli_${name}
    COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:zorblets> "-DARGS=${args}" -DRC=${rc} "-DERR=${err}"
            -DNAME=${name} -DSCRATCH=${CLI_SCRATCH} -DNO_FILE=--headless -P ${CMAKE_CURRENT_LIST_DIR}/check_cli.cmake)
endforeach()

add_test(NAME cli_environment_names_the_folder
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:zorblets> -DARGS=--headless -DRC=1
          "-DERR=looked in /nonexistent/zorblets/[^,]*$" -DNAME=environment -DSCRATCH=${CLI_SCRATCH}
          -P ${CMAKE_CURRENT_LIST_DIR}/check_cli.cmake)

# The game's own data wins over a stray file in the working directory; asked for with
# --data ., the working directory is used.
add_test(NAME cli_stray_file_in_working_directory_ignored
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:zorblets> -DDEMO=${CLI_DEMO}.zdemo -DEXPECTED=${CLI_DEMO}.expected
          -DWORKDIR=${CLI_SCRATCH}/stray -P ${CMAKE_SOURCE_DIR}/tests/demos/check_demo.cmake)
add_test(NAME cli_data_option_working_directory
  COMMAND ${CMAKE_COMMAND} -DGAME=$<TARGET_FILE:zorblets> -DDEMO=${CLI_DEMO}.zdemo -DEXPECTED=${CLI_DEMO}.expected
          -DWORKDIR=${ZORBLETS_DATA_DIR} -DEXTRA_ARGS=--data=. -P ${CMAKE_SOURCE_DIR}/tests/demos/check_demo.cmake)

# Installed into a prefix and started from /.
add_test(NAME cli_installed_game_runs_from_root
  COMMAND ${CMAKE_COMMAND} -DBUILD=${CMAKE_BINARY_DIR} -DBINDIR=${CMAKE_INSTALL_BINDIR} -DSCRATCH=${CLI_SCRATCH}
          -DDEMO=${CLI_DEMO}.zdemo -DEXPECTED=${CLI_DEMO}.expected -P ${CMAKE_CURRENT_LIST_DIR}/installed_demo.cmake)

set(cli_tests cli_version cli_stray_file_in_working_directory_ignored cli_data_option_working_directory
              cli_installed_game_runs_from_root)
foreach(case ${CLI_CASES})
  string(REGEX REPLACE "\\|.*" "" name "${case}")
  list(APPEND cli_tests cli_${name})
endforeach()
set_tests_properties(${cli_tests} PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 120)
set_tests_properties(cli_environment_names_the_folder PROPERTIES TIMEOUT 120 ENVIRONMENT
  "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;ZORBLETS_DATA=/nonexistent/zorblets")

# The hostile-files tests run the real program too: they need it built, and where it is.
if(TARGET test_cli)
  target_compile_definitions(test_cli PRIVATE ZORBLETS_GAME="$<TARGET_FILE:zorblets>"
                                              ZORBLETS_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_dependencies(test_cli zorblets)
endif()

# The documents say what --help says: the README's tables, the web page's legend and the
# metainfo's description are the blocks make_docs writes from game/usage.cpp
# (build/tools/make_docs --write FILE... mends them), and the man page it writes reads without
# a warning.
add_test(NAME docs_sources_agree
         COMMAND make_docs --check ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/web/index.html
                 ${CMAKE_SOURCE_DIR}/dist/io.github.roguezorblets.RogueZorblets.metainfo.xml.in)
add_test(NAME docs_man_page
         COMMAND ${CMAKE_COMMAND} -DMAN_IN=${ZORBLETS_DOCS_DIR}/rogue-zorblets.6.in -DWORK=${CMAKE_BINARY_DIR}/docs_test
                 -DGAME=$<TARGET_FILE:zorblets> -P ${CMAKE_CURRENT_SOURCE_DIR}/cli/check_man_page.cmake)
# NEWS.md's first section, which the package's changelog and metainfo are written from, is
# this release.
add_test(NAME docs_news_is_this_release COMMAND ${CMAKE_COMMAND} -E echo "NEWS.md: ${ZORBLETS_NEWS_VERSION}")
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
set_tests_properties(docs_news_is_this_release PROPERTIES PASS_REGULAR_EXPRESSION "^NEWS.md: ${version_pattern}\n$")
