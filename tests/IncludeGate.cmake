# The include gate, as a floor above the platform layer meets it: each library the platform layer keeps to
# itself is refused with its reason, libxml2's headers (and the ICU headers they pull in) still compile, and
# an include that climbs out of its folder stops the build, as does a tree item that includes its document.
# Run by ctest with the person floor's include folders in INCLUDES and libxml2's in SYSTEM_INCLUDES.
set(flags -std=c++20 -fsyntax-only)
foreach(dir IN LISTS INCLUDES)
  list(APPEND flags -I${dir})
endforeach()
foreach(dir IN LISTS SYSTEM_INCLUDES)
  list(APPEND flags -isystem ${dir})
endforeach()
file(MAKE_DIRECTORY ${WORK})

function(compile text result errors)
  file(WRITE ${WORK}/probe.cpp "${text}")
  execute_process(COMMAND ${COMPILER} ${flags} ${WORK}/probe.cpp RESULT_VARIABLE code ERROR_VARIABLE output
                  OUTPUT_QUIET)
  set(${result} ${code} PARENT_SCOPE)
  set(${errors} "${output}" PARENT_SCOPE)
endfunction()

foreach(header zlib.h zconf.h sqlite3.h sqlite3ext.h libxslt/xslt.h libxslt/transform.h libexslt/exslt.h
               unicode/ucol.h unicode/ustring.h curl/curl.h curl/easy.h cairo/cairo.h cairo/cairo-pdf.h)
  compile("#include <${header}>\n" code output)
  if(code EQUAL 0 OR NOT output MATCHES "reserved")
    message(SEND_ERROR "<${header}> was not refused above the platform layer:\n${output}")
  endif()
endforeach()

compile("#include <libxml/encoding.h>\n#include <libxml/tree.h>\n#include <libxml/xmlwriter.h>\n" code output)
if(NOT code EQUAL 0)
  message(SEND_ERROR "libxml2's headers no longer compile above the platform layer:\n${output}")
endif()

file(WRITE ${WORK}/climbing.cpp "#include \"core/Log.h\"\n#include \"../tree/PelloraniaDoc.h\"\n")
file(WRITE ${WORK}/climbing.sources "${WORK}/climbing.cpp\n")
execute_process(COMMAND ${CMAKE_COMMAND} -DFILES_LIST=${WORK}/climbing.sources -DSTAMP=${WORK}/climbing.stamp
                        -P ${SOURCE_ROOT}/cmake/CheckIncludes.cmake
                RESULT_VARIABLE code ERROR_VARIABLE output)
if(code EQUAL 0 OR NOT output MATCHES "climbing.cpp: #include \"../tree/PelloraniaDoc.h\"")
  message(SEND_ERROR "An include through \"..\" was let through:\n${output}")
endif()

# A file the tree document includes, directly or through another, may not include the document back; the
# same file reaching the document through its item interface passes.
function(check_tree_floor name item_include friend_include)
  set(floor ${WORK}/${name}/tree)
  file(REMOVE_RECURSE ${WORK}/${name})
  file(WRITE ${floor}/PelloraniaDoc.h "#pragma once\n")
  file(WRITE ${floor}/PelloraniaDoc.cpp "#include \"tree/PelloraniaDoc.h\"\n#include \"tree/ZZProbe.h\"\n")
  file(WRITE ${floor}/ZZProbe.h "#pragma once\n#include \"tree/ProbeFriend.h\"\n")
  file(WRITE ${floor}/ZZProbe.cpp "#include \"tree/ZZProbe.h\"\n#include \"${item_include}\"\n")
  file(WRITE ${floor}/ProbeFriend.h "#pragma once\n")
  file(WRITE ${floor}/ProbeFriend.cpp "#include \"tree/ProbeFriend.h\"\n#include \"${friend_include}\"\n")
  file(WRITE ${floor}/TreeItemHost.h "#pragma once\n")
  file(WRITE ${floor}/ProbeView.cpp "#include \"tree/PelloraniaDoc.h\"\n")
  file(GLOB sources ${floor}/*)
  list(JOIN sources "\n" lines)
  file(WRITE ${WORK}/${name}.sources "${lines}\n")
  execute_process(COMMAND ${CMAKE_COMMAND} -DFILES_LIST=${WORK}/${name}.sources -DSTAMP=${WORK}/${name}.stamp
                          -P ${SOURCE_ROOT}/cmake/CheckIncludes.cmake
                  RESULT_VARIABLE code ERROR_VARIABLE output)
  set(code ${code} PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

check_tree_floor(knotted-item tree/PelloraniaDoc.h tree/TreeItemHost.h)
if(code EQUAL 0 OR NOT output MATCHES "ZZProbe.cpp: #include \"tree/PelloraniaDoc.h\"")
  message(SEND_ERROR "A tree item that includes its document was let through:\n${output}")
endif()
check_tree_floor(knotted-friend tree/TreeItemHost.h tree/PelloraniaDoc.h)
if(code EQUAL 0 OR NOT output MATCHES "ProbeFriend.cpp: #include \"tree/PelloraniaDoc.h\"")
  message(SEND_ERROR "A file an item includes, which includes the tree document, was let through:\n${output}")
endif()
check_tree_floor(untied tree/TreeItemHost.h tree/TreeItemHost.h)
if(NOT code EQUAL 0)
  message(SEND_ERROR "Items that reach the tree document through its interface were refused:\n${output}")
endif()
