# Every sound test in one run, so `ctest -R sound` finds them.
add_test(NAME sound COMMAND test_sound)
set_tests_properties(sound PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
