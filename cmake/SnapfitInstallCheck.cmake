# Runs first at install time, before any file is written. The list of
# installed files (the uninstaller's manifest) holds one path a line and is
# gathered as a CMake list, and the menu entry's Exec line may hold no "%"
# inside its quotes: a prefix or data folder with ";", "%" or a line break
# could be neither listed nor started from the menu, so it is refused.
set(data_dir "")
if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}" AND
   "${CMAKE_INSTALL_PREFIX}" STREQUAL "$ENV{HOME}/.local")
  set(data_dir "$ENV{XDG_DATA_HOME}")
endif()
foreach(what prefix data_dir)
  if(what STREQUAL "prefix")
    set(path "${CMAKE_INSTALL_PREFIX}")
  else()
    set(path "${data_dir}")
  endif()
  if(path MATCHES "[;%\n]")
    message(FATAL_ERROR "Snapfit cannot be installed into \"${path}\": a folder whose path holds "
                        "\";\", \"%\" or a line break can be neither listed for the uninstall "
                        "nor started from the menu. Choose another folder.")
  endif()
endforeach()
