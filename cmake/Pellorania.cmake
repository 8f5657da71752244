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
