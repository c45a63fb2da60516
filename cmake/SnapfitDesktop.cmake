# The desktop integration: the menu entry, the icon in the hicolor theme and
# quillmon-batch on the PATH, installed under the prefix (per user ~/.local
# by default, or a system prefix such as /usr/local), and a manifest of every
# installed file in the program folder for tools/uninstall.sh. Included last,
# so its install script runs after every other install rule.
#
# The software centres' listing (AppStream metainfo), the man pages and the
# shell completion are made from their templates here, with the version and
# the web host, and installed beside the menu entry.
set(SNAPFIT_APPSTREAM_ID com.brindlecove.snapfit)
# The date of this version's release, for the listing and the man pages.
set(SNAPFIT_RELEASE_DATE 2026-12-17)
# The screenshot's size, read from its PNG header (width and height, 32 bits
# big-endian each, at byte 16): res/desktop/screenshots/snapfit-main.png,
# made by tools/make-screenshot.sh.
file(READ ${CMAKE_SOURCE_DIR}/res/desktop/screenshots/snapfit-main.png shot_header
     OFFSET 16 LIMIT 8 HEX)
string(SUBSTRING "${shot_header}" 0 8 shot_width)
string(SUBSTRING "${shot_header}" 8 8 shot_height)
math(EXPR SNAPFIT_SHOT_WIDTH "0x${shot_width}")
math(EXPR SNAPFIT_SHOT_HEIGHT "0x${shot_height}")
configure_file(${CMAKE_SOURCE_DIR}/res/desktop/${SNAPFIT_APPSTREAM_ID}.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/desktop/${SNAPFIT_APPSTREAM_ID}.metainfo.xml @ONLY)
foreach(page quillmon-batch.1 kicker.1 ja/quillmon-batch.1)
  configure_file(${CMAKE_SOURCE_DIR}/res/man/${page}.in ${CMAKE_BINARY_DIR}/man/${page} @ONLY)
endforeach()
install(CODE "
  set(SNAPFIT_SOURCE_DIR \"${CMAKE_SOURCE_DIR}\")
  set(SNAPFIT_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
  set(SNAPFIT_PROGRAM_DIR \"${SNAPFIT_PROGRAM_DIR}\")
  set(SNAPFIT_APPSTREAM_ID \"${SNAPFIT_APPSTREAM_ID}\")
")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/SnapfitDesktopInstall.cmake)
