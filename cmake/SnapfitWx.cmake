# snapfit_wx_target(<name> COMPONENTS <component>...)
# One interface target for wxWidgets 3.2 or later with the given components
# (GTK 3 build). Its headers are system headers, so warnings as errors apply
# to our code only; its compile definitions and flags come along.
function(snapfit_wx_target name)
  cmake_parse_arguments(ARG "" "" "COMPONENTS" ${ARGN})
  find_package(wxWidgets 3.2 REQUIRED COMPONENTS ${ARG_COMPONENTS})
  add_library(${name} INTERFACE)
  target_include_directories(${name} SYSTEM INTERFACE ${wxWidgets_INCLUDE_DIRS})
  target_compile_definitions(${name} INTERFACE ${wxWidgets_DEFINITIONS})
  target_compile_options(${name} INTERFACE ${wxWidgets_CXX_FLAGS})
  target_link_libraries(${name} INTERFACE ${wxWidgets_LIBRARIES})
endfunction()
