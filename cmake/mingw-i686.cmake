# Cross toolchain for the 32-bit Windows build: mingw-w64 i686 (posix thread
# model, which std::mutex and GoogleTest need), static runtime, reproducible
# output, tests run under Wine.
#
# CMake reads this file early and more than once (also for try_compile
# projects), so it derives every path from its own location.

# The same file doubles as CMAKE_USER_MAKE_RULES_OVERRIDE, which CMake reads
# after its Windows-GNU platform file; settings made here earlier would be
# reset by that platform file.
if(CMAKE_PARENT_LIST_FILE MATCHES "/CMake(C|CXX|RC)Information\\.cmake$")
  # Static archives only: the program must need nothing beyond system DLLs,
  # so zlib's import library libz.dll.a must not be picked.
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  # Deterministic archives: zero time stamps, owners and modes.
  foreach(_lang C CXX RC)
    set(CMAKE_${_lang}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${_lang}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
    set(CMAKE_${_lang}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
  endforeach()
  return()
endif()
set(CMAKE_USER_MAKE_RULES_OVERRIDE "${CMAKE_CURRENT_LIST_FILE}")

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(_qingwu_triple i686-w64-mingw32)
set(CMAKE_C_COMPILER   ${_qingwu_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_qingwu_triple}-g++-posix)
set(CMAKE_RC_COMPILER  ${_qingwu_triple}-windres)

get_filename_component(_qingwu_source_dir "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

# Where scripts/build-deps.sh installs libpng, libjpeg and GoogleTest.
if(NOT DEFINED QINGWU_DEPS_PREFIX)
  if(DEFINED ENV{QINGWU_DEPS_PREFIX})
    set(_qingwu_deps_default "$ENV{QINGWU_DEPS_PREFIX}")
  else()
    set(_qingwu_deps_default "${_qingwu_source_dir}/build/deps/i686")
  endif()
  set(QINGWU_DEPS_PREFIX "${_qingwu_deps_default}" CACHE PATH
      "Prefix holding the cross-built Windows dependencies")
endif()
# try_compile projects must see the same prefix.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QINGWU_DEPS_PREFIX)

set(CMAKE_FIND_ROOT_PATH /usr/${_qingwu_triple} "${QINGWU_DEPS_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# FindZLIB's own switch for the same static-only rule as the override above.
set(ZLIB_USE_STATIC_LIBS ON)

# ctest and gtest_discover_tests run the .exe files through this; the callers
# provide WINEPREFIX and DISPLAY.
find_program(QINGWU_WINE wine)
if(QINGWU_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR "${QINGWU_WINE}")
else()
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()

# Reproducible objects: no absolute source or dependency paths in debug info,
# __FILE__ or assertion messages.
set(_qingwu_prefix_map
    "-ffile-prefix-map=${_qingwu_source_dir}=. -ffile-prefix-map=${QINGWU_DEPS_PREFIX}=deps")
set(CMAKE_C_FLAGS_INIT   "${_qingwu_prefix_map}")
set(CMAKE_CXX_FLAGS_INIT "${_qingwu_prefix_map}")

# Static runtime, and no link time stamp in the PE header.
set(_qingwu_link "-static -static-libgcc -static-libstdc++ -Wl,--no-insert-timestamp")
set(CMAKE_EXE_LINKER_FLAGS_INIT    "${_qingwu_link}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${_qingwu_link}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${_qingwu_link}")

