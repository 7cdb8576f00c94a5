# Shared build helpers. Every target gets the same warnings and sanitizer flags.

add_library(orvia_options INTERFACE)
target_compile_options(orvia_options INTERFACE -Wall -Wextra)
target_include_directories(orvia_options INTERFACE ${PROJECT_SOURCE_DIR})
if(ORVIA_SANITIZE)
  target_compile_options(orvia_options INTERFACE
    -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(orvia_options INTERFACE -fsanitize=address,undefined)
endif()
if(ORVIA_TSAN)
  target_compile_options(orvia_options INTERFACE -fsanitize=thread -fno-omit-frame-pointer)
  target_link_options(orvia_options INTERFACE -fsanitize=thread)
endif()
if(ORVIA_FUZZ)
  # Coverage for the fuzzer in every library, and the sanitizers that turn bugs into reports.
  # The function-type check is left out: clang 14 cannot emit it beside fuzzer coverage in
  # coroutine code ("Cannot represent a difference across sections").
  target_compile_options(orvia_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize=function -fno-omit-frame-pointer
    -fno-sanitize-recover=undefined)
  target_link_options(orvia_options INTERFACE -fsanitize=address,undefined)
endif()

# Adds SUBDIR/*/CMakeLists.txt (one level, then recursively through each child's own file).
function(orvia_add_subdirs dir)
  if(EXISTS ${PROJECT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    add_subdirectory(${dir})
    return()
  endif()
  file(GLOB children RELATIVE ${PROJECT_SOURCE_DIR}/${dir} ${PROJECT_SOURCE_DIR}/${dir}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${PROJECT_SOURCE_DIR}/${dir}/${child})
      orvia_add_subdirs(${dir}/${child})
    endif()
  endforeach()
endfunction()

# The test programs that start threads (the socket I/O thread, the bank loader, the SDK and
# device stand-ins, tests that post from threads of their own). Their tests carry the label
# "threads" and the target thread_tests builds them alone: scripts/test runs them under
# ThreadSanitizer. A test program that starts threads belongs here.
set(ORVIA_THREAD_TESTS
  orvia_engine_tests orvia_lua_tests orvia_java_tests orvia_ads_tests orvia_audiolib_tests orvia_audio_tests
  orvia_sdk_tests orvia_sdk_social_tests orvia_netsock_tests orvia_net_reload_tests)
if(ORVIA_TESTS)
  add_custom_target(thread_tests)
endif()

# orvia_library(NAME SOURCES a.cpp ... DEPS lib ...)
function(orvia_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC orvia_options ${A_DEPS})
  # Some framework libraries lean on one another (host, runtime, assets, audio, sdk); the linker
  # sees each static archive of such a ring only where it is listed, so the ring is repeated
  # often enough for a symbol wanted by the last archive to be found again.
  set_target_properties(${name} PROPERTIES LINK_INTERFACE_MULTIPLICITY 4)
endfunction()

# orvia_test(NAME SOURCES a.cpp ... DEPS lib ...): a GoogleTest program, each test listed in CTest.
function(orvia_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE orvia_options ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    ORVIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    ORVIA_TESTDATA_DIR="${PROJECT_SOURCE_DIR}/tests/testdata")
  include(GoogleTest)
  if(name IN_LIST ORVIA_THREAD_TESTS)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 LABELS threads)
    add_dependencies(thread_tests ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
endfunction()

# orvia_bench(NAME SOURCES a.cpp ... DEPS lib ...): a Google Benchmark program.
function(orvia_bench name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE orvia_options ${A_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE ORVIA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endfunction()

# orvia_fuzz(NAME SOURCES a.cpp ... DEPS lib ...): a libFuzzer target (clang only).
function(orvia_fuzz name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE orvia_options ${A_DEPS})
  # Every seed runs once as a test, so a fix that breaks on a known input shows at once.
  string(REGEX REPLACE "^fuzz_" "" corpus ${name})
  set(corpus ${PROJECT_SOURCE_DIR}/fuzz/corpus/${corpus})
  if(EXISTS ${corpus})
    add_test(NAME ${name}_seeds COMMAND ${name} -runs=0 -timeout=30 ${corpus})
  else()
    add_test(NAME ${name}_seeds COMMAND ${name} -runs=0 -timeout=30)
  endif()
  set_tests_properties(${name}_seeds PROPERTIES LABELS fuzz TIMEOUT 300)
endfunction()
