# The include gate, as a floor above the platform layer meets it: each library the platform layer keeps to
# itself is refused with its reason, libxml2's headers (and the ICU headers they pull in) still compile, and
# an include that climbs out of its folder stops the build. Run by ctest with the person floor's include
# folders in INCLUDES and libxml2's in SYSTEM_INCLUDES.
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
