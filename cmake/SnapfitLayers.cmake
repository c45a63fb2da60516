# The libraries in layers, from the bottom up. A library links only libraries
# of lower layers and puts only its own folder on the include path, so a
# header of a library above it (or beside it) is never found: including one
# is a build error, and linking one upward stops the configuration here.
# Libraries not named here (system libraries, wxWidgets, GTK) are not checked.
set(SNAPFIT_LAYERS
  "snapfit_platform"
  "quillmon_res;kicker_res;joinly_res;snapfit_paths;snapfit_platformgui"
  "snapfit_engine;snapfit_launcher;snapfit_signup"
  "snapfit_imagelist;snapfit_batch;snapfit_packagewriter"
  "snapfit_chrome"
  "snapfit_shell")

function(snapfit_check_layers)
  set(index 0)
  foreach(layer IN LISTS SNAPFIT_LAYERS)
    foreach(lib IN LISTS layer)
      set(layer_of_${lib} ${index})
    endforeach()
    math(EXPR index "${index} + 1")
  endforeach()
  # No library folder lies inside another's: its headers would be found
  # through the other's include path.
  set(folders "")
  foreach(layer IN LISTS SNAPFIT_LAYERS)
    foreach(lib IN LISTS layer)
      get_target_property(src ${lib} SOURCE_DIR)
      foreach(other IN LISTS folders)
        if(src MATCHES "^${other}/" OR other MATCHES "^${src}/")
          message(FATAL_ERROR "The folder of ${lib} and ${other} lie one inside the other")
        endif()
      endforeach()
      list(APPEND folders ${src})
    endforeach()
  endforeach()
  foreach(layer IN LISTS SNAPFIT_LAYERS)
    foreach(lib IN LISTS layer)
      if(NOT TARGET ${lib})
        message(FATAL_ERROR "Layer list names ${lib}, which is no target")
      endif()
      get_target_property(links ${lib} LINK_LIBRARIES)
      get_target_property(ilinks ${lib} INTERFACE_LINK_LIBRARIES)
      foreach(dep IN LISTS links ilinks)
        if(DEFINED layer_of_${dep} AND NOT layer_of_${dep} LESS layer_of_${lib})
          message(FATAL_ERROR "${lib} links ${dep}, which is not below it")
        endif()
      endforeach()
      # Only the library's own folder (and its build folder, for generated
      # sources) may be on its include path.
      get_target_property(src ${lib} SOURCE_DIR)
      get_target_property(bin ${lib} BINARY_DIR)
      get_target_property(dirs ${lib} INCLUDE_DIRECTORIES)
      get_target_property(idirs ${lib} INTERFACE_INCLUDE_DIRECTORIES)
      foreach(dir IN LISTS dirs idirs)
        if(dir AND NOT dir STREQUAL src AND NOT dir STREQUAL bin
           AND dir MATCHES "^${PROJECT_SOURCE_DIR}/")
          message(FATAL_ERROR "${lib} puts ${dir} on its include path, outside its folder")
        endif()
      endforeach()
    endforeach()
  endforeach()
endfunction()
snapfit_check_layers()
