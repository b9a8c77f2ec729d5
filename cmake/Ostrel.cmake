# Helpers shared by every folder's CMakeLists.txt.

# ostrel_library(<folder> [DEPENDS lib...] [PUBLIC_LIBS lib...])
# Builds every .cpp/.c of the calling folder into one static library named after the folder.
function(ostrel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PUBLIC_LIBS;EXTRA_SOURCES" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  add_library(${name} STATIC ${sources} ${ARG_EXTRA_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} ${ARG_PUBLIC_LIBS})
endfunction()

# ostrel_tests(<folder> [DEPENDS lib...])
# One GoogleTest executable per folder of tests/, every test labelled with the folder's name.
function(ostrel_tests folder)
  cmake_parse_arguments(ARG "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT sources)
    return()  # a folder whose tests are still being written
  endif()
  set(target tests_${folder})
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${folder} ${ARG_DEPENDS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  # Committed fixtures are found from the source tree: __FILE__ is relative
  # when ccache rewrites paths under CCACHE_BASEDIR.
  target_compile_definitions(${target} PRIVATE OSTREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  gtest_discover_tests(${target}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES LABELS ${folder}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# ostrel_benchmark(<file.cpp> LIBS lib...)
function(ostrel_benchmark file)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(stem ${file} NAME_WE)
  add_executable(bench_${stem} ${file})
  target_include_directories(bench_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${stem} PRIVATE ${ARG_LIBS} benchmark::benchmark)
endfunction()

# ostrel_fuzzer(<file.cpp> LIBS lib...)
function(ostrel_fuzzer file)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  get_filename_component(stem ${file} NAME_WE)
  add_executable(fuzz_${stem} ${file})
  target_include_directories(fuzz_${stem} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${stem} PRIVATE ${ARG_LIBS})
  target_link_options(fuzz_${stem} PRIVATE -fsanitize=fuzzer)
endfunction()
