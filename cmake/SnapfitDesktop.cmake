# The desktop integration: the menu entry, the icon in the hicolor theme and
# quillmon-batch on the PATH, installed under the prefix (per user ~/.local
# by default, or a system prefix such as /usr/local), and a manifest of every
# installed file in the program folder for tools/uninstall.sh. Included last,
# so its install script runs after every other install rule.
install(CODE "
  set(SNAPFIT_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(SNAPFIT_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
  set(SNAPFIT_PROGRAM_DIR \"${SNAPFIT_PROGRAM_DIR}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SnapfitDesktopInstall.cmake)
