# The rows of tests/rows.txt as ctest tests: a test program run again with a filter on a screen
# set up for it, named <label>.<row>. The guest reads the same file (scripts/lib/guest-job).
function(add_test_rows file)
  # A field that no runner knows stops the configuration, saying which (the guest job checks the
  # same way); an edit of the table or of its check configures again.
  set(check ${CMAKE_SOURCE_DIR}/scripts/lib/check-rows)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file} ${check})
  execute_process(COMMAND bash ${check} ${file} OUTPUT_VARIABLE refused RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the rows' table has fields no runner knows:\n${refused}")
  endif()
  file(STRINGS ${file} lines REGEX "^[^#]")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "[ \t]+" ";" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 1 program)
    list(GET fields 2 screen)
    list(GET fields 3 dpi)
    list(GET fields 4 locale)
    list(GET fields 5 code_page)
    list(GET fields 7 filter)
    if(filter STREQUAL "-")
      continue()
    endif()
    string(REGEX REPLACE "_tests$" "" label ${program})
    # On the allotted screen, the suite's own (1024x768 at 96 DPI), through the emulator that a
    # target's name as the command brings; another one is made for the row (the allotted one then
    # only keeps the number of running screens down).
    set(command ${program} --gtest_filter=${filter})
    if(NOT screen STREQUAL "1024x768" OR NOT dpi EQUAL 96)
      set(command $<TARGET_FILE:${program}> --gtest_filter=${filter})
      set(at_dpi)
      if(NOT dpi EQUAL 96)
        set(at_dpi --dpi ${dpi})
      endif()
      set(command ${CMAKE_SOURCE_DIR}/scripts/lib/with-screen ${at_dpi} ${screen} --
                  ${CMAKE_SOURCE_DIR}/scripts/lib/wine-run ${command})
    endif()
    # A screen named by its layout is a desktop of two (scripts/lib/wine-env, wine_layout; a name
    # it does not know fails the row there); the tests hold the desktop to the count.
    set(monitors 1)
    if(NOT screen MATCHES "^[0-9]+x[0-9]+$")
      set(monitors 2)
    endif()
    add_test(NAME ${label}.${name} COMMAND ${command})
    # Their cost (seconds, roughly) has ctest start them first, so that the screens finish together.
    set_tests_properties(${label}.${name} PROPERTIES
      # The locale twice: for a program started here, and for scripts/lib/wine-env on a screen of its own.
      ENVIRONMENT "LC_ALL=${locale}.UTF-8;VANTRELL_LOCALE=${locale}.UTF-8;VANTRELL_EXPECTED_CODE_PAGE=${code_page};VANTRELL_EXPECTED_DPI=${dpi};VANTRELL_EXPECTED_MONITORS=${monitors}"
      RESOURCE_GROUPS screens:1 LABELS ${label} TIMEOUT 600 COST 30
      # A filter that matches no test passes "[  PASSED  ] 0 tests.": such a row guards nothing.
      FAIL_REGULAR_EXPRESSION "\\[  PASSED  \\] 0 tests")
  endforeach()
endfunction()
