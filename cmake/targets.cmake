# One library per source directory; sources are picked up by glob so that a new file needs no CMake edit.

# Precompiled headers: one per layer, built once by the layer's first library and reused by the others (a library
# of its own would rebuild the same header). Only system headers go in, so that editing our own headers never
# invalidates them. The headless layer's set:
set(NAS_PCH_core
  <QString> <QByteArray> <QList> <QHash> <QObject> <QUrl> <QPointer> <QStringList>
  <optional> <vector> <string> <memory> <functional> <tuple>
  <nlohmann/json.hpp> <qcoro/qcorotask.h>)
# The widget layers' set: the headers nearly every page, control and shell unit includes.
set(NAS_PCH_ui ${NAS_PCH_core}
  <QWidget> <QPainter> <QPainterPath> <QColor> <QImage> <QVBoxLayout> <QHBoxLayout> <QScrollArea> <QScrollBar>
  <QLabel> <QLineEdit> <QCheckBox> <QDialog> <QFrame> <QApplication> <QTimer> <QMouseEvent> <QKeyEvent>
  <qcoro/qcorosignal.h>)

# Uses the layer's precompiled header (`core` or `ui`) in <target>, building it when <target> is the first.
function(nas_use_pch target layer)
  get_property(owner GLOBAL PROPERTY NAS_PCH_OWNER_${layer})
  if(owner)
    target_precompile_headers(${target} REUSE_FROM ${owner})
  else()
    target_precompile_headers(${target} PRIVATE ${NAS_PCH_${layer}})
    set_property(GLOBAL PROPERTY NAS_PCH_OWNER_${layer} ${target})
  endif()
endfunction()

# nas_library(<target> DIR <dir> [RECURSE] [EXCLUDE <subdir>...] [EXCLUDE_FILES <file>...] [PCH core|ui]
#             DEPS <targets...>): PCH names the layer's precompiled header (default core, the headless one).
function(nas_library target)
  cmake_parse_arguments(ARG "RECURSE" "DIR;PCH" "EXCLUDE;EXCLUDE_FILES;DEPS" ${ARGN})
  if(NOT ARG_PCH)
    set(ARG_PCH core)
  endif()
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
  nas_use_pch(${target} ${ARG_PCH})
endfunction()

# nas_feature(<area> [DEPS <targets...>] [EXCLUDE <subdir>...] [EXCLUDE_FILES <file>...]): the library
# feature_<area> from src/features/<area> (sub-folders included), linking the shell. Areas never include one
# another's headers; what two areas share moves down into nas_ui, core or shell. The registration glue
# (src/features) links every area declared this way.
function(nas_feature area)
  cmake_parse_arguments(ARG "" "" "DEPS;EXCLUDE;EXCLUDE_FILES" ${ARGN})
  nas_library(feature_${area} DIR ${PROJECT_SOURCE_DIR}/src/features/${area} RECURSE EXCLUDE ${ARG_EXCLUDE}
    EXCLUDE_FILES ${ARG_EXCLUDE_FILES} PCH ui DEPS shell ${ARG_DEPS})
  set_property(GLOBAL APPEND PROPERTY NAS_FEATURE_AREAS feature_${area})
endfunction()

include(GoogleTest)

# nas_test(<area> DIR <dir> DEPS <targets...>): one GoogleTest executable per area, registered with CTest.
function(nas_test area)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp ${ARG_DIR}/*.h)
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
