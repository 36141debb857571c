include(${CMAKE_CURRENT_LIST_DIR}/UnityBatches.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/TsanCases.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/PrecompiledHeader.cmake)

# Warning flags for the project's own targets (not for third-party code).
function(solmerion_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  if(SOLMERION_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# solmerion_library(name SOURCES... [LINKS libs...])
# The sources compile in batches of one folder each (see
# cmake/UnityBatches.cmake): names private to a source file (its anonymous
# namespace, its static functions, its macros) are unique among the files
# of its folder, since a batch sees them all.
function(solmerion_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
  set(sources ${ARG_SOURCES})
  # The fuzzer's coverage instrumentation, file by file (set before the
  # batches, which group files by their options).
  if(SOLMERION_FUZZ_COVERAGE AND name IN_LIST SOLMERION_FUZZ_COVERAGE_LIBRARIES)
    foreach(source IN LISTS ARG_SOURCES)
      get_filename_component(path ${source} ABSOLUTE)
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${path})
      if(NOT relative MATCHES "${SOLMERION_FUZZ_UNCOVERED}")
        set_property(SOURCE ${source} APPEND PROPERTY COMPILE_OPTIONS -fsanitize=fuzzer-no-link)
      endif()
    endforeach()
  endif()
  if(SOLMERION_LIBRARY_UNITY)
    solmerion_unity_batches(sources ${name} ${SOLMERION_LIBRARY_BATCH} BY_FOLDER SOURCES ${ARG_SOURCES})
  endif()
  add_library(${name} STATIC ${sources})
  if(SOLMERION_SANITIZE AND name IN_LIST SOLMERION_SANITIZE_UNOPTIMIZED)
    target_compile_options(${name} PRIVATE -O0)
  endif()
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LINKS})
  solmerion_warnings(${name})
endfunction()

# The leak checker's settings for every test program of a sanitizer build
# (LeakSanitizer reads them; no other build does), display or not:
# - intercept_tls_get_addr=0: the runtime of clang 14 (before LLVM 17)
#   guesses at each dynamic thread-local block whether glibc put a header
#   before it (true of glibc 2.18 and older: the block 16 bytes past a page
#   start); a block malloc places there by chance gets a made-up range,
#   which the leak check's tracer then reads and crashes on at exit
#   ("Tracer caught signal 11") after every case passed. Without the
#   interception the blocks are plain heap blocks, reached through the
#   thread's vector as glibc 2.25 and later allocate them.
# - tools/lsan.supp: the caches the X, GL and fontconfig libraries keep for
#   the process's life, inside those libraries alone (fontconfig's, of a
#   first font listing from a new home, also without a display).
set(SOLMERION_TEST_LEAK_OPTIONS "LSAN_OPTIONS=intercept_tls_get_addr=0:suppressions=${PROJECT_SOURCE_DIR}/tools/lsan.supp")

# solmerion_test(name [GUI] [XVFB_ARGS args...] [BATCH_PRELUDE header] SOURCES... LINKS libs...)
# A GUI program runs under an X server of its own (tools/xvfb-test.sh, with
# the server arguments XVFB_ARGS adds); every other one with no display.
# Each runs with a new empty home of its own (tools/own-home.sh).
# One CTest test per program: the program runs all its cases in one process
# (a process per case costs more than most cases under the sanitizers). Each
# run writes its case counts to test-results/<name>.json, which
# tools/test.sh adds up; a failing case is named in the program's output.
# BATCH_PRELUDE opens each batch of the program's files (see
# cmake/UnityBatches.cmake).
function(solmerion_test name)
  cmake_parse_arguments(ARG "GUI" "BATCH_PRELUDE" "SOURCES;LINKS;XVFB_ARGS" ${ARGN})
  # The ThreadSanitizer build: the files of the cases tools/tsan.sh runs
  # (cmake/TsanCases.cmake).
  solmerion_tsan_sources(ARG_SOURCES ${name} ${ARG_SOURCES})
  # Test files compiled in batches (cmake/UnityBatches.cmake): most of a
  # test file's cost is the instantiation and code of the test framework's
  # and our headers' inline code, which the files of one batch share. Each
  # test file keeps its own names in a namespace named after it, so a batch
  # sees no clash.
  if(SOLMERION_TEST_UNITY)
    set(prelude)
    if(ARG_BATCH_PRELUDE)
      set(prelude PRELUDE ${ARG_BATCH_PRELUDE})
    endif()
    solmerion_unity_batches(sources ${name} ${SOLMERION_TEST_BATCH} ${prelude} SOURCES ${ARG_SOURCES})
    add_executable(${name} ${sources})
  else()
    add_executable(${name} ${ARG_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LINKS} test_support GTest::gtest GTest::gtest_main)
  # The test framework's headers, compiled once for every test program
  # (cmake/PrecompiledHeader.cmake).
  target_precompile_headers(${name} REUSE_FROM test_support)
  target_compile_options(${name} PRIVATE ${SOLMERION_TEST_COMPILE_OPTIONS})
  solmerion_warnings(${name})
  # g++ 12 takes std::string's own copies for out-of-bounds writes when the
  # header comes precompiled (false positives of -Warray-bounds and the
  # -Wstringop checks on inlined standard-library code, which then loses its
  # system-header status); the sanitizer run checks the real bounds.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-array-bounds -Wno-stringop-overflow -Wno-stringop-overread)
  endif()
  if(ARG_GUI)
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/own-home.sh ${PROJECT_SOURCE_DIR}/tools/xvfb-test.sh
      ${ARG_XVFB_ARGS} -- $<TARGET_FILE:${name}>)
    set_tests_properties(${name} PROPERTIES ENVIRONMENT
      "GTEST_OUTPUT=json:${CMAKE_BINARY_DIR}/test-results/${name}.json;${SOLMERION_TEST_LEAK_OPTIONS}")
  else()
    add_test(NAME ${name} COMMAND ${PROJECT_SOURCE_DIR}/tools/own-home.sh $<TARGET_FILE:${name}>)
    # No display: only GUI programs may reach an X server.
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "GTEST_OUTPUT=json:${CMAKE_BINARY_DIR}/test-results/${name}.json;${SOLMERION_TEST_LEAK_OPTIONS}"
      ENVIRONMENT_MODIFICATION "DISPLAY=unset:")
  endif()
endfunction()
