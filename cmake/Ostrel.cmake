# Helpers shared by every folder's CMakeLists.txt.

# The standard headers that most sources name, parsed once per target when OSTREL_PCH is on.
# Every file still includes what it uses and builds without them (OSTREL_PCH=OFF).
set(OSTREL_PCH_HEADERS
    <algorithm> <cstdint> <cstdio> <cstdlib> <cstring> <deque> <functional> <memory>
    <string> <unordered_map> <utility> <vector>)

# ostrel_library(<folder> [NO_UNITY] [DEPENDS lib...] [PUBLIC_LIBS lib...])
# Builds every .cpp/.c of the calling folder into one static library named after the folder.
# NO_UNITY: a folder whose sources share file-local names compiles them one by one.
function(ostrel_library name)
  cmake_parse_arguments(ARG "NO_UNITY" "" "DEPENDS;PUBLIC_LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS})
  if(OSTREL_PCH)
    target_precompile_headers(${name} PRIVATE ${OSTREL_PCH_HEADERS})
  endif()
  if(NOT ARG_NO_UNITY)
    ostrel_unity(${name} "${OSTREL_LIB_UNITY}")
  endif()
endfunction()

# ostrel_unity(<target> <batch size>)
function(ostrel_unity target batch)
  if(batch)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${batch})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      # A unity file includes each source, so GCC treats a type kept in a file's
      # anonymous namespace as if it came from a header and warns where it is used.
      target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
  endif()
endfunction()

# ostrel_test_build_options(<target>)
# Test sources are thin callers of the libraries: they build unoptimised, with line tables
# only (enough for the sanitizers' stack traces), while the libraries under test keep the
# build type's optimisation so the tests run as fast. GoogleTest joins the precompiled
# standard headers.
function(ostrel_test_build_options target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE -O0 -g1)
    # Every test is a process of its own: a position-dependent program starts without
    # the million relocations that the sanitizers' tables would cost it each time.
    target_link_options(${target} PRIVATE -no-pie)
  endif()
  if(OSTREL_SANITIZE)
    # The undefined-behaviour checks guard the libraries under test, which keep them. In
    # the tests' own unoptimised code every check carries a static record: they doubled
    # each test object's size and compile time, and every test process paid at exit for
    # the leak checker to scan those records.
    target_compile_options(${target} PRIVATE -fno-sanitize=undefined)
  endif()
  ostrel_unity(${target} "${OSTREL_TEST_UNITY}")
  if(OSTREL_PCH)
    target_precompile_headers(${target} PRIVATE <gtest/gtest.h> ${OSTREL_PCH_HEADERS} <filesystem>)
  endif()
endfunction()

set(OSTREL_FILES_PER_SHARD 3)

# ostrel_tests(<folder> [DEPENDS lib...])
# One GoogleTest executable per folder of tests/, every test labelled with the folder's name.
function(ostrel_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources AND OSTREL_FIXTURE_SOURCES)
    list(REMOVE_ITEM sources ${OSTREL_FIXTURE_SOURCES})
  endif()
  if(NOT sources)
    return()  # a folder whose tests are still being written
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${folder} ${ARG_DEPENDS} ostrel_fixtures
                        GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Committed fixtures are found from the source tree: __FILE__ is relative
  # when ccache rewrites paths under CCACHE_BASEDIR.
  target_compile_definitions(${target} PRIVATE OSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  ostrel_test_build_options(${target})
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${folder}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  # The same tests again in a few processes each, labelled "shard": a sanitized test process
  # costs about a second to start and end, more than most tests take, so a full run goes
  # through the shards (./build.sh test) while a single test still runs by its own name.
  # Tests that end the program in a forked child (suites named "...DeathTest") stay out of
  # the shards: the threads that a shard's earlier tests leave (the GL driver's) can hold
  # locks across the fork. They run alone (build.sh's test_run).
  list(LENGTH sources files)
  math(EXPR last "(${files} + ${OSTREL_FILES_PER_SHARD} - 1) / ${OSTREL_FILES_PER_SHARD} - 1")
  math(EXPR shards "${last} + 1")
  foreach(i RANGE ${last})
    add_test(NAME ${target}.shard${i} COMMAND ${target}
             WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
    set_tests_properties(${target}.shard${i} PROPERTIES
      LABELS "${folder};shard"
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${i};GTEST_FILTER=-*DeathTest.*")
  endforeach()
endfunction()

# ostrel_benchmark(<file.cpp> LIBS lib...)
function(ostrel_benchmark file)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(stem ${file} NAME_WE)
  add_executable(bench_${stem} ${file})
  target_include_directories(bench_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${stem} PRIVATE ${ARG_LIBS} ostrel_fixtures ostrel_bench_verdict benchmark::benchmark)
endfunction()

# ostrel_fuzzer(<file.cpp> LIBS lib...)
function(ostrel_fuzzer file)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(stem ${file} NAME_WE)
  add_executable(fuzz_${stem} ${file})
  target_include_directories(fuzz_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${stem} PRIVATE ${ARG_LIBS} ostrel_fixtures)
  target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
endfunction()
