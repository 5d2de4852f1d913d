# The window module's entry version, made from the headers it shares with the executable:
# ENTRY (under SRC) and every header it includes from SRC, followed to the end. A module built
# against other contents of any of them has another version, and the loader refuses it.
#
#   cmake -DSRC=<src folder> -DENTRY=window/window_entry.h -DOUT=<header to write> -P entry_version.cmake
#
# OUT is written only when the version changes, so an unchanged header rebuilds nothing.
cmake_minimum_required(VERSION 3.22)
foreach(var SRC ENTRY OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "entry_version.cmake needs -D${var}=...")
  endif()
endforeach()

set(seen "")
set(todo "${ENTRY}")
while(todo)
  list(POP_FRONT todo header)
  if(header IN_LIST seen)
    continue()
  endif()
  if(NOT EXISTS "${SRC}/${header}")
    message(FATAL_ERROR "entry_version.cmake: ${SRC}/${header} does not exist")
  endif()
  list(APPEND seen "${header}")
  file(STRINGS "${SRC}/${header}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" name "${line}")
    # Includes of a library's own (quoted, but not under src/) are not ours to follow.
    if(EXISTS "${SRC}/${name}")
      list(APPEND todo "${name}")
    endif()
  endforeach()
endwhile()

# Names and contents, in a fixed order, so the version does not depend on the walk.
list(SORT seen)
set(text "")
foreach(header IN LISTS seen)
  file(READ "${SRC}/${header}" body)
  string(APPEND text "${header}\n${body}\n")
endforeach()
string(SHA256 digest "${text}")
# 28 bits of the digest with the 29th set: positive in an int, and never a small hand-made
# number (the versions before this one were 1 and 2).
string(SUBSTRING "${digest}" 0 7 low)
math(EXPR version "0x${low} + 0x10000000" OUTPUT_FORMAT HEXADECIMAL)

list(LENGTH seen count)
set(content "#pragma once
// Made by the build (cmake/entry_version.cmake) from the ${count} headers the window module
// shares with the executable: window/window_entry.h and what it includes from src/.
namespace window {
inline constexpr int kEntryVersion = ${version};
}  // namespace window
")
set(old "")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUT}" "${content}")
endif()
