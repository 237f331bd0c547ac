# cuevora_add_test(NAME LABELS label SOURCES file... LIBS lib... [LOCK name] [TIMEOUT s] [FIXTURE name])
# LOCK: cases of tests holding the same lock never run side by side (they
# share a folder of the program directory).
# FIXTURE: a CTest fixture every case needs (a test that prepares what the
# cases read, run once before them).
# TIMEOUT: seconds a case may take, for whole frames played by real programs,
# which ThreadSanitizer slows most; others keep the preset's default.
# One GoogleTest executable registered with CTest; test binaries live apart from
# the program directory so that it holds only what a player's install holds.
find_package(GTest REQUIRED)
include(GoogleTest)

function(cuevora_add_test name)
  cmake_parse_arguments(T "" "LOCK;TIMEOUT;FIXTURE" "LABELS;SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  if(NOT T_LABELS)
    set(T_LABELS unit)
  endif()
  # The environment reaches the tests through an executor: a list-valued
  # ENVIRONMENT property loses all but its first entry in test discovery.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy;CUEVORA_BIN_DIR=${CUEVORA_BIN_DIR}")
  # Test discovery flattens the property list: a second label would be read
  # as a property name and swallow whatever follows it (the lock included).
  list(LENGTH T_LABELS label_count)
  if(label_count GREATER 1)
    message(FATAL_ERROR "${name}: one label per test program")
  endif()
  set(lock)
  if(T_LOCK)
    set(lock RESOURCE_LOCK ${T_LOCK})
  endif()
  if(T_TIMEOUT)
    list(APPEND lock TIMEOUT ${T_TIMEOUT})
  endif()
  if(T_FIXTURE)
    list(APPEND lock FIXTURES_REQUIRED ${T_FIXTURE})
  endif()
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/tests
    PROPERTIES LABELS ${T_LABELS} ${lock}
    DISCOVERY_TIMEOUT 60)
endfunction()

# cuevora_add_bench(NAME SOURCES file... LIBS lib...)
function(cuevora_add_bench name)
  if(NOT CUEVORA_BENCH)
    return()
  endif()
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  find_package(benchmark REQUIRED)
  add_executable(${name} ${B_SOURCES})
  target_link_libraries(${name} PRIVATE ${B_LIBS} benchmark::benchmark Threads::Threads)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
endfunction()

# cuevora_add_fuzzer(NAME SOURCES file... LIBS lib...)
function(cuevora_add_fuzzer name)
  if(NOT CUEVORA_FUZZ)
    return()
  endif()
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${F_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${name} PRIVATE ${F_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# cuevora_beside_program(TARGET [ITEMS name...])
# The client finds the drawing library and its pictures in the folder of the
# running program. Tests that need them run from tests/with_canvas, which links
# libCanvas.so and the named items of the program directory; tests/ itself has
# no library, so the missing-library paths can be tested there.
function(cuevora_beside_program target)
  cmake_parse_arguments(P "" "" "ITEMS" ${ARGN})
  set(dir ${CMAKE_BINARY_DIR}/tests/with_canvas)
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${dir})
  add_dependencies(${target} Canvas)
  foreach(item libCanvas.so ${P_ITEMS})
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E create_symlink ${CUEVORA_BIN_DIR}/${item} ${dir}/${item})
  endforeach()
endfunction()
