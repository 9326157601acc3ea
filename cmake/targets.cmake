# One library per source directory; sources are picked up by glob so that a new file needs no CMake edit.

set(NAS_PCH_HEADERS
  <QString> <QByteArray> <QList> <QObject> <QUrl> <QPointer>
  <optional> <vector> <string> <memory> <functional> <tuple>
  <nlohmann/json.hpp> <qcoro/qcorotask.h>)

# nas_library(<target> DIR <dir> [RECURSE] [EXCLUDE <subdir>...] DEPS <targets...>)
function(nas_library target)
  cmake_parse_arguments(ARG "RECURSE" "DIR" "EXCLUDE;DEPS" ${ARGN})
  if(ARG_RECURSE)
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  endif()
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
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
  target_precompile_headers(${target} PRIVATE ${NAS_PCH_HEADERS})
endfunction()

include(GoogleTest)

# nas_test(<area> DIR <dir> [EXCLUDE <subdir>...] DEPS <targets...>): one GoogleTest executable per area,
# registered with CTest.
function(nas_test area)
  cmake_parse_arguments(ARG "" "DIR" "EXCLUDE;DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
  foreach(ex IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "^${ARG_DIR}/${ex}/")
  endforeach()
  if(NOT sources)
    return()
  endif()
  set(exe ${area}_tests)
  add_executable(${exe} ${sources})
  # The stand-in server is an object library: link it directly so that every route family registers.
  target_link_libraries(${exe} PRIVATE test_support testserver_lib ${ARG_DEPS})
  target_precompile_headers(${exe} REUSE_FROM test_support)
  gtest_discover_tests(${exe}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
endfunction()
