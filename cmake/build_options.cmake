# Compiler cache and warnings.
find_program(CCACHE_PROGRAM ccache)
# A launcher given on the command line wins (scripts/build-cost measures each job with its own).
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${CCACHE_PROGRAM}")
endif()

add_compile_options(-Wall -Wextra -Wno-missing-field-initializers)

# Line tables only: backtraces, sanitizers and profilers still name files and lines, and full debug information
# cost about a third of every compile and most of every link. For stepping through code with its variables,
# configure with -DNAS_FULL_DEBUG_INFO=ON (or CMAKE_BUILD_TYPE=Debug).
option(NAS_FULL_DEBUG_INFO "Full debug information in RelWithDebInfo builds" OFF)
if(NOT NAS_FULL_DEBUG_INFO)
  set(CMAKE_CXX_FLAGS_RELWITHDEBINFO "-O2 -g1 -DNDEBUG")
endif()
# QCoro's headers and nlohmann's trip a few warnings we cannot fix; keep them system headers.
set(CMAKE_INCLUDE_SYSTEM_FLAG_CXX "-isystem ")

# Tests and tools may only talk to loopback; nothing here needs more.
set(CMAKE_AUTOMOC ON)

# No precompiled headers: a .gch differs per checkout folder, so every unit that includes one misses the compiler
# cache in any other clone, and here it saved under a tenth of a unit's compile time.
set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
