# brenlo_warnings(target): the warning set every target of the project builds with. A warning
# is an error: the code is warning-free and stays so.
function(brenlo_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor
    -Wold-style-cast -Wcast-align -Woverloaded-virtual -Wconversion -Wno-sign-conversion -Werror)
endfunction()

# brenlo_test(name SOURCES... LIBS... [TIMEOUT seconds] [RUN_SERIAL]): one GoogleTest binary
# whose cases ctest lists one by one, each failed when it runs longer than TIMEOUT (ctest's
# default else); RUN_SERIAL cases run alone, for those whose load would slow the timing of
# others. Qt tests run on the offscreen platform so that no display is needed.
function(brenlo_test name)
  cmake_parse_arguments(T "RUN_SERIAL" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  set(properties)
  if(T_TIMEOUT)
    set(properties TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_RUN_SERIAL)
    list(APPEND properties RUN_SERIAL TRUE)
  endif()
  add_executable(${name} ${T_SOURCES})
  brenlo_warnings(${name})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  gtest_discover_tests(${name}
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${properties}
    DISCOVERY_TIMEOUT 60)
endfunction()
