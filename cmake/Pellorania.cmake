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
  cmake_parse_arguments(LAYER "" "" "ON" ${ARGN})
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
  set_property(GLOBAL APPEND PROPERTY PELLORAN_LAYERS ${target})
endfunction()
