# Shared helpers for the project's targets.

# The wx headers are the heaviest part of every translation unit: precompile them once per target kind.
set(PELLORAN_PCH_HEADERS <wx/wx.h> <string> <vector> <map> <memory> <functional>)

function(pelloran_sources out)
  set(files)
  foreach(dir IN LISTS ARGN)
    file(GLOB_RECURSE found CONFIGURE_DEPENDS
         ${CMAKE_SOURCE_DIR}/${dir}/*.cpp ${CMAKE_SOURCE_DIR}/${dir}/*.h)
    list(APPEND files ${found})
  endforeach()
  set(${out} ${files} PARENT_SCOPE)
endfunction()

# One static library per folder. A folder sees only its own headers and those of the folders it is built on:
# its include root (build/layers/<folder>) holds links to exactly those folders, so an include that runs up a
# floor or sideways names a file the compiler cannot find. The folders below must already be declared; what
# they see, this one sees too. Above the platform layer a header directory of refusals comes first, so that
# a library only the platform layer may use cannot be included from above it either.
function(pelloran_layer folder)
  cmake_parse_arguments(LAYER "" "" "ON;PARTS" ${ARGN})
  set(target pellorania_${folder})
  set(visible ${folder})
  foreach(below IN LISTS LAYER_ON)
    get_property(seen GLOBAL PROPERTY PELLORAN_LAYER_VISIBLE_${below})
    if(NOT seen)
      message(FATAL_ERROR "Layer ${folder} is built on ${below}, which is not declared before it")
    endif()
    list(APPEND visible ${seen})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  set_property(GLOBAL PROPERTY PELLORAN_LAYER_VISIBLE_${folder} ${visible})

  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(REMOVE_RECURSE ${root})
  file(MAKE_DIRECTORY ${root})
  foreach(name IN LISTS visible)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${name})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${name} ${root}/${name} SYMBOLIC)
    endif()
  endforeach()

  # A part of a floor above, used here: this floor sees its one header, not the rest of that folder.
  foreach(part IN LISTS LAYER_PARTS)
    get_property(header GLOBAL PROPERTY PELLORAN_PART_HEADER_${part})
    get_filename_component(header_dir ${header} DIRECTORY)
    if(NOT EXISTS ${root}/${header_dir})
      file(MAKE_DIRECTORY ${root}/${header_dir})
    endif()
    if(NOT EXISTS ${root}/${header})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${header} ${root}/${header} SYMBOLIC)
    endif()
  endforeach()

  # The libraries a floor above links to stand for this floor: its own, or, while it has none, those of the
  # floors it is built on.
  set(links)
  foreach(below IN LISTS LAYER_ON)
    get_property(below_links GLOBAL PROPERTY PELLORAN_LAYER_LINKS_${below})
    list(APPEND links ${below_links})
  endforeach()
  list(REMOVE_DUPLICATES links)

  # A floor not built yet has no library; the floors above it still see its (empty) folder.
  pelloran_sources(sources ${folder})
  get_property(part_sources GLOBAL PROPERTY PELLORAN_PART_SOURCES)
  if(sources AND part_sources)
    list(REMOVE_ITEM sources ${part_sources})
  endif()
  if(NOT sources)
    set_property(GLOBAL PROPERTY PELLORAN_LAYER_LINKS_${folder} ${links})
    return()
  endif()
  set_property(GLOBAL PROPERTY PELLORAN_LAYER_LINKS_${folder} ${target})
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PRIVATE ${root})
  if(NOT folder STREQUAL "platform")
    target_include_directories(${target} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/refused)
  endif()
  if(links)
    target_link_libraries(${target} PUBLIC ${links})
  endif()
  foreach(part IN LISTS LAYER_PARTS)
    target_link_libraries(${target} PUBLIC pellorania_${part})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PELLORAN_LAYERS ${target})
endfunction()

# A small target of its own out of a folder whose floor stands higher: stem.cpp and stem.h (stem relative to
# the source root), built on the floors named after ON, for a lower floor to use through PARTS. The folder's
# own floor leaves those files to it.
function(pelloran_part name stem)
  cmake_parse_arguments(PART "" "" "ON" ${ARGN})
  set(target pellorania_${name})
  set(root ${CMAKE_BINARY_DIR}/layers/${name})
  file(REMOVE_RECURSE ${root})
  get_filename_component(stem_dir ${stem} DIRECTORY)
  file(MAKE_DIRECTORY ${root}/${stem_dir})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${stem}.h ${root}/${stem}.h SYMBOLIC)
  set(visible)
  foreach(below IN LISTS PART_ON)
    get_property(seen GLOBAL PROPERTY PELLORAN_LAYER_VISIBLE_${below})
    list(APPEND visible ${seen})
  endforeach()
  list(REMOVE_DUPLICATES visible)
  foreach(dir IN LISTS visible)
    if(EXISTS ${CMAKE_SOURCE_DIR}/${dir})
      file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${dir} ${root}/${dir} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} STATIC ${CMAKE_SOURCE_DIR}/${stem}.cpp ${CMAKE_SOURCE_DIR}/${stem}.h)
  target_include_directories(${target} PRIVATE ${root})
  target_include_directories(${target} BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/cmake/refused)
  foreach(below IN LISTS PART_ON)
    if(TARGET pellorania_${below})
      target_link_libraries(${target} PUBLIC pellorania_${below})
    endif()
  endforeach()
  set_property(GLOBAL PROPERTY PELLORAN_PART_HEADER_${name} ${stem}.h)
  set_property(GLOBAL APPEND PROPERTY PELLORAN_PART_SOURCES ${CMAKE_SOURCE_DIR}/${stem}.cpp
               ${CMAKE_SOURCE_DIR}/${stem}.h)
  set_property(GLOBAL APPEND PROPERTY PELLORAN_LAYERS ${target})
endfunction()
