# qingwu_embed(OUT_HEADER SYMBOL FILE [DEPENDS...])
#
# Adds a build-time rule that turns FILE into a header holding
#   inline constexpr unsigned char SYMBOL[] = {...};
#   inline constexpr unsigned SYMBOL_size = N;
# Extra arguments are further dependencies (targets or files). When FILE comes
# from the asset generator, the qingwu_assets target is added by itself if it
# exists already. The header only names FILE by its base name, so it is the
# same in every build tree.
#
# This file is also the converter: run with cmake -P it reads EMBED_FILE and
# writes EMBED_HEADER, so no tool beyond CMake is needed.

if(CMAKE_SCRIPT_MODE_FILE)
  foreach(_var EMBED_FILE EMBED_SYMBOL EMBED_HEADER)
    if(NOT DEFINED ${_var})
      message(FATAL_ERROR "embed.cmake: ${_var} is not set")
    endif()
  endforeach()
  if(NOT EMBED_SYMBOL MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
    message(FATAL_ERROR "embed.cmake: '${EMBED_SYMBOL}' is not a C++ identifier")
  endif()
  file(READ "${EMBED_FILE}" _hex HEX)
  string(LENGTH "${_hex}" _digits)
  math(EXPR _size "${_digits} / 2")
  if(_size EQUAL 0)
    # A zero-length array is not valid C++.
    message(FATAL_ERROR "embed.cmake: ${EMBED_FILE} is empty")
  endif()
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," _body "${_hex}")
  # 16 bytes a line (CMake's regular expressions have no {n} repeat)
  string(REPEAT "0x[0-9a-f][0-9a-f]," 16 _line)
  string(REGEX REPLACE "(${_line})" "\\1\n    " _body "${_body}")
  string(REGEX REPLACE "\n    $" "" _body "${_body}")
  get_filename_component(_name "${EMBED_FILE}" NAME)
  set(_text "// Generated from ${_name} by qingwu_embed. Do not edit.\n")
  string(APPEND _text "#pragma once\n\n")
  string(APPEND _text "inline constexpr unsigned char ${EMBED_SYMBOL}[] = {\n    ${_body}\n};\n")
  string(APPEND _text "inline constexpr unsigned ${EMBED_SYMBOL}_size = ${_size};\n")
  file(WRITE "${EMBED_HEADER}" "${_text}")
  return()
endif()

set(QINGWU_EMBED_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(qingwu_embed OUT_HEADER SYMBOL FILE)
  set(_deps "${FILE}" "${QINGWU_EMBED_SCRIPT}" ${ARGN})
  if(TARGET qingwu_assets)
    list(APPEND _deps qingwu_assets)
  endif()
  get_filename_component(_dir "${OUT_HEADER}" DIRECTORY)
  get_filename_component(_name "${FILE}" NAME)
  add_custom_command(
    OUTPUT "${OUT_HEADER}"
    COMMAND "${CMAKE_COMMAND}" -E make_directory "${_dir}"
    COMMAND "${CMAKE_COMMAND}" "-DEMBED_FILE=${FILE}" "-DEMBED_SYMBOL=${SYMBOL}"
            "-DEMBED_HEADER=${OUT_HEADER}" -P "${QINGWU_EMBED_SCRIPT}"
    DEPENDS ${_deps}
    COMMENT "Embedding ${_name} as ${SYMBOL}"
    VERBATIM)
endfunction()
