# Include roots per layer. Every layer's root, in the build folder, holds links to its own folder
# under src/ and to those of the layers below it and nothing else, so an include of a higher
# layer's header ("game/..." from kit) is not found and the build fails. Includes name the layer
# folder from the root ("kit/enemy.h"), never a path with "..".
set(RM_LAYER_ROOTS ${CMAKE_BINARY_DIR}/layers)

# rm_layer_root(layer entry...): each entry is a folder or a single header under src/.
function(rm_layer_root layer)
  set(root ${RM_LAYER_ROOTS}/${layer})
  file(REMOVE_RECURSE ${root})
  foreach(entry IN LISTS ARGN)
    get_filename_component(parent ${root}/${entry} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${RM_SOURCE_DIR}/src/${entry} ${root}/${entry} SYMBOLIC)
  endforeach()
endfunction()

# rm_layer(target folder SEES entry...): a static library of every .cpp in src/<folder>, whose
# files and users see the given entries. Files are picked up by folder so adding one needs no
# edit here.
function(rm_layer name dir)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "SEES;EXCLUDE")
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${RM_SOURCE_DIR}/src/${dir}/*.cpp)
  foreach(skip IN LISTS arg_EXCLUDE)
    list(REMOVE_ITEM srcs ${RM_SOURCE_DIR}/src/${dir}/${skip})
  endforeach()
  add_library(${name} STATIC ${srcs} ${RM_SOURCE_DIR}/cmake/empty.cpp)
  rm_layer_root(${name} ${dir} ${arg_SEES})
  target_include_directories(${name} PUBLIC ${RM_LAYER_ROOTS}/${name})
endfunction()
