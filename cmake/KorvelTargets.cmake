include(GoogleTest)

# korvel_library(NAME SOURCES ... [LIBS ...]): a static, position-independent part that is
# compiled into the deliverables (shared libraries and plug-in modules) that link it.
function(korvel_library name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS;PUBLIC_INCLUDE" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${A_LIBS})
endfunction()

# korvel_shared(NAME SOURCES ... [LIBS ...]): a deliverable shared library.  Only symbols
# marked KV_EXPORT (platform/export.h) leave it; static parts it links stay inside.
function(korvel_shared name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} SHARED ${A_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  install(TARGETS ${name} LIBRARY DESTINATION lib)
endfunction()

# korvel_plugin(NAME SOURCES ... [LIBS ...]): an in-process component server loaded with dlopen.
# It has no "lib" prefix, so the module file is NAME.so, and its settings file NAME.ini sits beside it.
function(korvel_plugin name)
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${A_SOURCES})
  set_target_properties(${name} PROPERTIES PREFIX "")
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS})
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL -Wl,--no-undefined)
  install(TARGETS ${name} LIBRARY DESTINATION lib)
endfunction()

# korvel_test(NAME SOURCES ... [LIBS ...]): a GoogleTest program, each test registered with CTest.
function(korvel_test name)
  cmake_parse_arguments(A "WINDOWS" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    KORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}"
    KORVEL_SHARED_DIR="${CMAKE_SOURCE_DIR}/../shared")
  # The test environment goes through the launcher (tests/support/sandbox-run: a home, XDG
  # folders and registry of the run's own, then env(1)): gtest_discover_tests would split a list
  # of ENVIRONMENT entries and keep only the first.
  set(launcher "${CMAKE_SOURCE_DIR}/tests/support/sandbox-run" TZ=UTC LC_ALL=C ${KORVEL_SANITIZER_ENV} ${A_ENV})
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${launcher}")
  # Tests that show real windows share one X display (and its one pointer and keyboard): they
  # take turns, so one test's windows never lie over another's or take its clicks.
  set(lock "")
  # (WINDOWS marks a test whose programs show them, korvel dialog for one.)
  if(A_WINDOWS OR "kv_platform_windows_wx" IN_LIST A_LIBS OR "kv_platform_tray_wx" IN_LIST A_LIBS)
    set(lock PROPERTIES RESOURCE_LOCK x_display)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 ${lock})
endfunction()

# korvel_bench(NAME SOURCES ... [LIBS ...]): a Google Benchmark program (not part of the test run).
function(korvel_bench name)
  if(NOT KORVEL_BENCH)
    return()
  endif()
  cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${A_LIBS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE
    KORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    KORVEL_SHARED_DIR="${CMAKE_SOURCE_DIR}/../shared")
endfunction()

# korvel_command_libs(LIB ...): libraries the korvel command links (its cmd_*.cpp files call them).
function(korvel_command_libs)
  set_property(GLOBAL APPEND PROPERTY KORVEL_COMMAND_LIBS ${ARGN})
endfunction()
