# The window module's entry version follows the headers the module shares, and only those: a
# small tree of headers in WORK, versions made by cmake/entry_version.cmake as they change.
#   cmake -DSCRIPT=<cmake/entry_version.cmake> -DWORK=<empty folder> -P entry_version_test.cmake
cmake_minimum_required(VERSION 3.22)
set(src ${WORK}/src)
set(out ${WORK}/out/window/entry_version.h)
file(REMOVE_RECURSE ${WORK})
file(WRITE ${src}/window/window_entry.h "#include <vector>\n#include \"app/runtime.h\"\n#include \"window/entry_version.h\"\n")
file(WRITE ${src}/app/runtime.h "#include \"engine/engine.h\"\n#include \"glm/glm.hpp\"\nstruct Options { int a; };\n")
file(WRITE ${src}/engine/engine.h "  #  include \"engine/input.h\"\nstruct Engine {};\n")
file(WRITE ${src}/engine/input.h "#include \"engine/engine.h\"\nenum class Key { A };\n")
file(WRITE ${src}/engine/unshared.h "struct NotShared {};\n")

function(version_now var)
  execute_process(COMMAND ${CMAKE_COMMAND} -DSRC=${src} -DENTRY=window/window_entry.h -DOUT=${out} -P ${SCRIPT}
                  RESULT_VARIABLE status ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "the script failed: ${err}")
  endif()
  file(READ ${out} text)
  if(NOT text MATCHES "kEntryVersion = (0x[0-9A-Fa-f]+);")
    message(FATAL_ERROR "no version in:\n${text}")
  endif()
  set(${var} ${CMAKE_MATCH_1} PARENT_SCOPE)
endfunction()

function(expect what a op b)
  if(op STREQUAL "same" AND NOT a STREQUAL b)
    message(FATAL_ERROR "${what}: ${a} became ${b}")
  elseif(op STREQUAL "differs" AND a STREQUAL b)
    message(FATAL_ERROR "${what}: still ${a}")
  endif()
endfunction()

version_now(first)
if(first LESS 0x10000000)
  message(FATAL_ERROR "a small version, ${first}, could be taken for a hand-made one")
endif()
# An old time on the header, which a rewrite would replace.
execute_process(COMMAND touch -d 2000-01-01T00:00:00 ${out})
version_now(again)
expect("the same headers" ${first} same ${again})
file(TIMESTAMP ${out} written "%Y")
expect("the header's time when nothing changed" 2000 same ${written})

file(APPEND ${src}/engine/unshared.h "struct AlsoNotShared {};\n")
version_now(v)
expect("a header the entry does not include changed" ${first} same ${v})

# One header deep in the includes (reached through an indented include, and in a cycle).
file(APPEND ${src}/engine/input.h "enum class Pad { X };\n")
version_now(deep)
expect("a header included two levels down changed" ${first} differs ${deep})

file(WRITE ${src}/app/runtime.h "#include \"engine/engine.h\"\n#include \"engine/unshared.h\"\nstruct Options { int a; };\n")
version_now(more)
expect("a header now includes another" ${deep} differs ${more})
file(APPEND ${src}/engine/unshared.h "struct NowShared {};\n")
version_now(now)
expect("the newly included header changed" ${more} differs ${now})
