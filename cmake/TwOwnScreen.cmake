# Tests that hold the display lock press keys, move the mouse or capture their
# windows. Under Wine they ask for a screen of their own (TW_OWN_SCREEN=1; see
# scripts/wine-env.sh), so another test's window cannot take their focus or
# reset their key state. Called deferred, once every test of the directory is
# defined.
function(tw_own_screen_for_display_tests)
  if(NOT WIN32)
    return()
  endif()
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(t IN LISTS tests)
    get_test_property(${t} RESOURCE_LOCK locks)
    if(locks AND "display" IN_LIST locks)
      set_property(TEST ${t} APPEND PROPERTY ENVIRONMENT TW_OWN_SCREEN=1)
    endif()
  endforeach()
endfunction()
