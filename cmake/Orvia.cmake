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
  orvia_sdk_tests orvia_sdk_social_tests orvia_netsock_tests orvia_net_tests)
if(ORVIA_TESTS)
  add_custom_target(thread_tests)
endif()

# orvia_library(NAME SOURCES a.cpp ... DEPS lib ...): a static library over the libraries below
# it. The libraries form a layered graph (docs/engine.md), so each lists only what it stands on.
function(orvia_library name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  target_link_libraries(${name} PUBLIC orvia_options ${A_DEPS})
  set_property(GLOBAL APPEND PROPERTY ORVIA_LIBRARIES ${name})
endfunction()

# orvia_link_whole(TARGET): the program takes every library of ours that it links whole. Script
# registrations, engine types and stored fields announce themselves from static initialisers in
# their own object files, which nothing else refers to; taken whole, they are there in every
# program that links their library, whatever the link order. The libraries a program reaches are
# known once the whole tree is read, so the options are added then; each archive is taken whole
# once, ahead of the program's own objects, and its normal place in the link adds nothing more.
function(orvia_link_whole target)
  set_property(GLOBAL APPEND PROPERTY ORVIA_WHOLE_PROGRAMS ${target})
endfunction()

function(orvia_collect_libraries item out)
  string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" item "${item}")
  if(NOT TARGET ${item})
    return()
  endif()
  get_property(seen GLOBAL PROPERTY ORVIA_COLLECT_SEEN)
  if(item IN_LIST seen)
    return()
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVIA_COLLECT_SEEN ${item})
  get_target_property(type ${item} TYPE)
  set(deps)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(own ${item} LINK_LIBRARIES)
    if(own)
      list(APPEND deps ${own})
    endif()
  endif()
  get_target_property(usage ${item} INTERFACE_LINK_LIBRARIES)
  if(usage)
    list(APPEND deps ${usage})
  endif()
  foreach(dep ${deps})
    orvia_collect_libraries("${dep}" ${out})
  endforeach()
endfunction()

function(orvia_apply_link_whole)
  get_property(programs GLOBAL PROPERTY ORVIA_WHOLE_PROGRAMS)
  get_property(libraries GLOBAL PROPERTY ORVIA_LIBRARIES)
  foreach(program ${programs})
    set_property(GLOBAL PROPERTY ORVIA_COLLECT_SEEN "")
    orvia_collect_libraries(${program} unused)
    get_property(reached GLOBAL PROPERTY ORVIA_COLLECT_SEEN)
    set(whole)
    foreach(library ${reached})
      if(library IN_LIST libraries)
        list(APPEND whole "$<TARGET_FILE:${library}>")
      endif()
    endforeach()
    if(whole)
      target_link_options(${program} PRIVATE "LINKER:--whole-archive" ${whole} "LINKER:--no-whole-archive")
    endif()
  endforeach()
endfunction()
cmake_language(DEFER CALL orvia_apply_link_whole)

# orvia_test(NAME SOURCES a.cpp ... DEPS lib ...): a GoogleTest program, each test listed in CTest.
function(orvia_test name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${A_SOURCES})
  target_link_libraries(${name} PRIVATE orvia_options ${A_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  orvia_link_whole(${name})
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
  orvia_link_whole(${name})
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
  orvia_link_whole(${name})
endfunction()
