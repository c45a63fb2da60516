# snapfit_add_program(name SOURCES ... LIBS ... [OUTPUT_NAME file] [NO_INSTALL])
# Adds a program of the product: it links the warnings target, carries the
# .qversion section with the project version (read by GetFileVersion without
# running the file) and is installed into the program folder.
set(SNAPFIT_QVERSION_SOURCE ${CMAKE_BINARY_DIR}/generated/qversion.c)
math(EXPR SNAPFIT_VERSION_MS "(${PROJECT_VERSION_MAJOR} << 16) | ${PROJECT_VERSION_MINOR}")
math(EXPR SNAPFIT_VERSION_LS "(${PROJECT_VERSION_PATCH} << 16) | ${PROJECT_VERSION_TWEAK}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/qversion.c.in ${SNAPFIT_QVERSION_SOURCE} @ONLY)

function(snapfit_add_program name)
  cmake_parse_arguments(ARG "NO_INSTALL" "OUTPUT_NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES} ${SNAPFIT_QVERSION_SOURCE})
  target_link_libraries(${name} PRIVATE snapfit_warnings ${ARG_LIBS})
  if(ARG_OUTPUT_NAME)
    set_target_properties(${name} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  endif()
  # All programs lie side by side, as in the program folder.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
  if(NOT ARG_NO_INSTALL)
    install(TARGETS ${name} RUNTIME DESTINATION ${SNAPFIT_PROGRAM_DIR})
  endif()
endfunction()
