# snapfit_embed_resources(TARGET target TABLE symbol RESOURCES id file [id file ...])
# Compiles the files into target as byte arrays and defines
#   extern const platform::ResourceTable symbol;   (platform/resource.h)
# so that a program looks its pictures up by number, as resources.
set(SNAPFIT_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedFiles.cmake)

function(snapfit_embed_resources)
  cmake_parse_arguments(ARG "" "TARGET;TABLE" "RESOURCES" ${ARGN})
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${ARG_TABLE}.cpp)
  set(ids "")
  set(files "")
  list(LENGTH ARG_RESOURCES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET ARG_RESOURCES ${i} id)
    list(GET ARG_RESOURCES ${j} file)
    get_filename_component(file ${file} ABSOLUTE)
    list(APPEND ids ${id})
    list(APPEND files ${file})
  endforeach()
  string(REPLACE ";" "," ids_arg "${ids}")
  string(REPLACE ";" "," files_arg "${files}")
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DOUT=${out} -DTABLE=${ARG_TABLE}
            -DIDS=${ids_arg} -DFILES=${files_arg} -P ${SNAPFIT_EMBED_SCRIPT}
    DEPENDS ${files} ${SNAPFIT_EMBED_SCRIPT}
    COMMENT "Embedding resources ${ARG_TABLE}" VERBATIM)
  target_sources(${ARG_TARGET} PRIVATE ${out})
endfunction()
