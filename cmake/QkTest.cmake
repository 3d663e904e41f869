# qk_add_test(NAME source... LIBS lib...): a QtTest executable run by CTest without a display.
function(qk_add_test name)
  if(NOT QK_BUILD_TESTS)
    return()
  endif()
  cmake_parse_arguments(arg "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${arg_SOURCES})
  target_link_libraries(${name} PRIVATE Qt6::Test ${arg_LIBS})
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
    TIMEOUT 600
    # The data file goes to the session's runtime directory when there is one: tests choose theirs.
    ENVIRONMENT_MODIFICATION "XDG_RUNTIME_DIR=unset:")
endfunction()
