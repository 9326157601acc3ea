# Compiler cache and warnings.
find_program(CCACHE_PROGRAM ccache)
# A launcher given on the command line wins (scripts/build-cost measures each job with its own).
if(CCACHE_PROGRAM AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  set(CMAKE_CXX_COMPILER_LAUNCHER "${PROJECT_SOURCE_DIR}/cmake/compile-launcher")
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
# A class's moc output is compiled with its .cpp, which ends with `#include "moc_<header>.cpp"`: in its unity batch
# the headers are already parsed. Headers that no source includes that way go to the target's mocs_compilation.cpp,
# a unit that parses every one of them again (a whole area's moc unit took 14-25 s of CPU).

# Precompiled headers only where many units share heavy headers and are compiled unoptimised: the test programs
# (see tests/CMakeLists.txt). The libraries have none: their macros differ, so each would need its own.

# Unity builds: each library and program compiles its sources in batches, so the Qt, JSON and coroutine headers
# are parsed and their templates instantiated once a batch instead of once a file (the bulk of every unit's cost).
# A batch of 8 keeps a one-file change to about 8 files' work and one compile job under 1 GB.
option(NAS_UNITY_BUILD "Compile sources in unity batches" ON)
set(CMAKE_UNITY_BUILD ${NAS_UNITY_BUILD})
set(CMAKE_UNITY_BUILD_BATCH_SIZE 8)
# In a batch, a file's anonymous namespace is no longer the main file's, and GCC then warns about every coroutine
# frame or template instance that holds one of its types; the types are still private to the batch.
if(NAS_UNITY_BUILD)
  add_compile_options(-Wno-subobject-linkage)
endif()

# lld links the test programs and benchmarks (each of which holds most of the client) several times faster than
# the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX "-fuse-ld=lld" NAS_HAVE_LLD)
if(NAS_HAVE_LLD)
  add_link_options(-fuse-ld=lld)
endif()

# AddressSanitizer and UndefinedBehaviorSanitizer, for a separate build folder:
#   cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNAS_SANITIZE=ON
option(NAS_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
if(NAS_SANITIZE)
  # Unoptimised: the sanitizers make every unit several times dearer to compile at -O2, and with nothing inlined
  # their reports keep every frame. Test code keeps its own -O1.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -O0)
  add_link_options(-fsanitize=address,undefined)
endif()
