# The template database data/pelloran.new: the build runs family/schema.sql through the sqlite3 tool.
# The file is built under a temporary name and renamed only when the whole script ran, so a faulty schema
# leaves no template behind (a half-made template would be copied into every new database).
#
# Included from the root CMakeLists, this file defines the rule; run with "cmake -P" it does the work.

if(CMAKE_SCRIPT_MODE_FILE)
  set(temp "${OUTPUT}.tmp")
  file(REMOVE "${temp}")
  execute_process(COMMAND "${SQLITE3}" -bail "${temp}"
                  INPUT_FILE "${SCHEMA}"
                  RESULT_VARIABLE result
                  OUTPUT_VARIABLE output
                  ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    file(REMOVE "${temp}" "${OUTPUT}")
    message(FATAL_ERROR "sqlite3 failed on ${SCHEMA}:\n${output}")
  endif()
  file(RENAME "${temp}" "${OUTPUT}")
  return()
endif()

find_program(SQLITE3_PROGRAM sqlite3 REQUIRED)

set(PELLORAN_TEMPLATE ${PELLORAN_DATA_DIR}/pelloran.new)
add_custom_command(OUTPUT ${PELLORAN_TEMPLATE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PELLORAN_DATA_DIR}
  COMMAND ${CMAKE_COMMAND} -DSQLITE3=${SQLITE3_PROGRAM} -DSCHEMA=${CMAKE_SOURCE_DIR}/family/schema.sql
          -DOUTPUT=${PELLORAN_TEMPLATE} -P ${CMAKE_CURRENT_LIST_FILE}
  DEPENDS ${CMAKE_SOURCE_DIR}/family/schema.sql ${CMAKE_CURRENT_LIST_FILE}
  COMMENT "Building the template database pelloran.new"
  VERBATIM)
add_custom_target(pellorania_template ALL DEPENDS ${PELLORAN_TEMPLATE})
