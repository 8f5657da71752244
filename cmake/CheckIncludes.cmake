# Run by the build (cmake -P) for one floor before it is compiled: refuses an include that climbs out of a
# folder ("../tree/…") or names a file by its absolute path, since either reaches past the floor's include
# root to folders the floor must not see. FILES_LIST names a file that lists the floor's sources, one per
# line; STAMP is touched when every one passes.
file(STRINGS "${FILES_LIST}" files)
set(refused)
foreach(source IN LISTS files)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "[\"<]([^\">]*)[\">]" quoted "${line}")
    set(name "${CMAKE_MATCH_1}")
    if(name MATCHES "^/" OR name MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND refused "${source}: ${line}")
    endif()
  endforeach()
endforeach()
if(refused)
  list(JOIN refused "\n  " text)
  message(FATAL_ERROR "An include names a file outside the floor's include root (by \"..\" or an absolute "
                      "path); name it from the source root instead, through a floor this one is built on:\n  "
                      "${text}")
endif()
file(TOUCH "${STAMP}")
