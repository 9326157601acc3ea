# One library per source directory; sources are picked up by glob so that a new file needs no CMake edit.

# nas_library(<target> DIR <dir> [RECURSE] [EXCLUDE <subdir>...] [EXCLUDE_FILES <file>...] DEPS <targets...>)
function(nas_library target)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "EXCLUDE;EXCLUDE_FILES;DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
  endforeach()
  foreach(ex IN LISTS ARG_EXCLUDE_FILES)
    list(REMOVE_ITEM sources ${ARG_DIR}/${ex})
  endforeach()
  list(FILTER sources INCLUDE REGEX "\\.cpp$|\\.h$")
  set(cpp_sources ${sources})
  list(FILTER cpp_sources INCLUDE REGEX "\\.cpp$")
  if(NOT cpp_sources)
    # A directory that has no code yet still gives its dependents the right links.
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
    return()
  endif()
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# nas_feature(<area> [DEPS <targets...>] [EXCLUDE <subdir>...] [EXCLUDE_FILES <file>...]): the library
# feature_<area> from src/features/<area> (sub-folders included), linking the shell. Areas never include one
# another's headers; what two areas share moves down into nas_ui, core or shell. The registration glue
# (src/features) links every area declared this way.
function(nas_feature area)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;EXCLUDE_FILES" ${ARGN})
  nas_library(feature_${area} DIR ${PROJECT_SOURCE_DIR}/src/features/${area} RECURSE EXCLUDE ${ARG_EXCLUDE}
    EXCLUDE_FILES ${ARG_EXCLUDE_FILES} DEPS shell ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY NAS_FEATURE_AREAS feature_${area})
endfunction()

# Test code is compiled for compile speed: what it tests is the libraries, built as shipped. At -O0 a test batch
# takes about three quarters of the CPU it takes at -O1, and the tests run about as fast (their time goes into the
# libraries, the stand-in server and waiting). The test macros write __FILE__ into the code: relative to the checkout,
# so that a clone in another folder compiles the same text and hits the compiler cache.
# GoogleTest's assertions are safe under an unbraced `if`; GCC warns about it when they come out of the
# precompiled prelude, which hides that they are a system header's macros.
function(nas_test_code target)
  target_compile_options(${target} PRIVATE -O0 -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/= -Wno-dangling-else)
endfunction()

# A benchmark's own code (its loops, fixtures and set-up) at -O1: the client code it measures is in the libraries,
# built as shipped, and -O1 compiles a benchmark in about two thirds of the CPU of -O2.
function(nas_bench_code target)
  target_compile_options(${target} PRIVATE -O1 -fmacro-prefix-map=${PROJECT_SOURCE_DIR}/=)
endfunction()

# The moc unit of a program (mocs_compilation.cpp) holds only the moc output of headers that no source includes
# (see cmake/build_options.cmake), mostly none: with the prelude it would still load and finish the whole
# precompiled header, about 7 s of CPU for an empty file.
function(nas_moc_unit_without_prelude target)
  get_target_property(binary_dir ${target} BINARY_DIR)
  set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY ${target}
    PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
endfunction()

include(GoogleTest)

# Tests run in shards: each shard is one process that runs every Nth test of its program (GoogleTest's own
# sharding spreads the tests round-robin). Starting a test program costs about a third of a second (loading the
# libraries, Qt's platform and fonts), so one process per test spent more on starting than most tests take; a shard
# holds about 8 seconds of tests. For `ctest -R <test name>`, configure with -DNAS_TEST_EACH_ALONE=ON.
option(NAS_TEST_EACH_ALONE "Register every test as a CTest test of its own (one process per test)" OFF)

# nas_test(<area> DIR <dir> DEPS <targets...> [SHARDS n] [BATCH n] [PRELUDE header]): one GoogleTest executable per
# area, registered with CTest in n shards (default 1). BATCH sets the program's unity batch size (default 8): smaller
# where test files are heavy (page fixtures over the stand-in server: a batch of 8 of them takes over 1 GB to
# compile, one of 4 about 800-900 MB), larger where they are light. PRELUDE gives the program a precompiled header of its own instead of the shared one.
function(nas_test area)
  cmake_parse_arguments(ARG "" "DIR;SHARDS;BATCH;PRELUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  if(NOT sources)
    return()
  endif()
  set(exe ${area}_tests)
  add_executable(${exe} ${sources})
  # The stand-in server is an object library: link it directly so that every route family registers.
  target_link_libraries(${exe} PRIVATE test_support testserver_lib ${ARG_DEPS})
  nas_test_code(${exe})
  # Parsing the fixtures, Qt and GoogleTest is most of an unoptimised test unit's cost: a batch starts from the
  # prelude compiled once (tests/CMakeLists.txt), or from the program's own (PRELUDE, a header under tests/).
  if(ARG_PRELUDE)
    target_precompile_headers(${exe} PRIVATE <${ARG_PRELUDE}>)
  else()
    target_precompile_headers(${exe} REUSE_FROM test_support)
  endif()
  nas_moc_unit_without_prelude(${exe})
  if(ARG_BATCH)
    set_target_properties(${exe} PROPERTIES UNITY_BUILD_BATCH_SIZE ${ARG_BATCH})
  endif()
  if(NAS_TEST_EACH_ALONE)
    gtest_discover_tests(${exe}
      DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
    return()
  endif()
  if(NOT ARG_SHARDS)
    set(ARG_SHARDS 1)
  endif()
  math(EXPR last "${ARG_SHARDS} - 1")
  foreach(index RANGE ${last})
    set(name ${exe}/${index})
    # Brief output: a failing shard shows its failures, not the names of every test that passed.
    add_test(NAME ${name} COMMAND ${exe} --gtest_brief=1)
    set_tests_properties(${name} PROPERTIES
      ENVIRONMENT "QT_QPA_PLATFORM=offscreen;GTEST_TOTAL_SHARDS=${ARG_SHARDS};GTEST_SHARD_INDEX=${index}"
      TIMEOUT 900)
  endforeach()
endfunction()
