# Runs at install time (cmake --install), after the programs are installed:
# see SnapfitDesktop.cmake. The prefix is the one of this install
# (CMAKE_INSTALL_PREFIX, or --prefix).
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(IS_ABSOLUTE "${SNAPFIT_PROGRAM_DIR}")
  set(program_dir "${SNAPFIT_PROGRAM_DIR}")
else()
  set(program_dir "${prefix}/${SNAPFIT_PROGRAM_DIR}")
endif()
# The per-user prefix puts the menu entry into the XDG data folder.
if(DEFINED ENV{XDG_DATA_HOME} AND IS_ABSOLUTE "$ENV{XDG_DATA_HOME}" AND
   "${prefix}" STREQUAL "$ENV{HOME}/.local")
  set(data_dir "$ENV{XDG_DATA_HOME}")
else()
  set(data_dir "${prefix}/share")
endif()
set(apps_dir "${data_dir}/applications")
set(hicolor_dir "${data_dir}/icons/hicolor")
set(bin_dir "${prefix}/bin")
set(destdir "$ENV{DESTDIR}")

# Caches the install creates (rather than refreshes) are its own files.
set(made_caches "")
foreach(cache "${apps_dir}/mimeinfo.cache" "${hicolor_dir}/icon-theme.cache")
  if(NOT EXISTS "${destdir}${cache}")
    list(APPEND made_caches "${cache}")
  endif()
endforeach()

# The menu entry. Exec quotes the launcher's path as the desktop entry
# specification asks (a path may hold blanks), escaping what the quotes do
# not protect; a literal % is doubled.
set(exec "${program_dir}/kicker")
string(REPLACE "\\" "\\\\" exec "${exec}")
foreach(c "\"" "`" "$")
  string(REPLACE "${c}" "\\${c}" exec "${exec}")
endforeach()
string(REPLACE "%" "%%" exec "${exec}")
string(REPLACE "\\" "\\\\" exec "${exec}")
set(SNAPFIT_DESKTOP_EXEC "\"${exec}\"")
configure_file("${SNAPFIT_SOURCE_DIR}/res/desktop/snapfit.desktop.in"
               "${SNAPFIT_BINARY_DIR}/desktop/snapfit.desktop" @ONLY)
file(INSTALL "${SNAPFIT_BINARY_DIR}/desktop/snapfit.desktop" DESTINATION "${apps_dir}")

set(icons "${SNAPFIT_SOURCE_DIR}/res/desktop/icons")
foreach(size 16 22 24 32 48 64 128 256)
  file(INSTALL "${icons}/snapfit-${size}.png" DESTINATION "${hicolor_dir}/${size}x${size}/apps"
       RENAME snapfit.png)
endforeach()
file(INSTALL "${icons}/snapfit.svg" DESTINATION "${hicolor_dir}/scalable/apps")

# The software centres' listing, the man pages, the completion.
file(INSTALL "${SNAPFIT_BINARY_DIR}/desktop/${SNAPFIT_APPSTREAM_ID}.metainfo.xml"
     DESTINATION "${data_dir}/metainfo")
file(INSTALL "${SNAPFIT_BINARY_DIR}/man/quillmon-batch.1" "${SNAPFIT_BINARY_DIR}/man/kicker.1"
     DESTINATION "${data_dir}/man/man1")
file(INSTALL "${SNAPFIT_BINARY_DIR}/man/ja/quillmon-batch.1" DESTINATION "${data_dir}/man/ja/man1")
file(INSTALL "${SNAPFIT_SOURCE_DIR}/res/completion/quillmon-batch"
     DESTINATION "${data_dir}/bash-completion/completions")

# quillmon-batch on the PATH: a link into the prefix's bin folder.
file(MAKE_DIRECTORY "${destdir}${bin_dir}")
file(REMOVE "${destdir}${bin_dir}/quillmon-batch")
file(CREATE_LINK "${program_dir}/quillmon-batch" "${destdir}${bin_dir}/quillmon-batch" SYMBOLIC)
message(STATUS "Installing: ${destdir}${bin_dir}/quillmon-batch -> ${program_dir}/quillmon-batch")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destdir}${bin_dir}/quillmon-batch")

# The desktop's caches, where their tools exist.
find_program(update_desktop_database update-desktop-database)
if(update_desktop_database)
  execute_process(COMMAND "${update_desktop_database}" -q "${destdir}${apps_dir}")
endif()
find_program(update_icon_cache gtk-update-icon-cache)
if(update_icon_cache)
  execute_process(COMMAND "${update_icon_cache}" -q -t -f "${destdir}${hicolor_dir}"
                  OUTPUT_QUIET ERROR_QUIET)
endif()
foreach(cache IN LISTS made_caches)
  if(EXISTS "${destdir}${cache}")
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destdir}${cache}")
  endif()
endforeach()

# The manifest: every file this install wrote, one absolute path a line
# (without DESTDIR), the manifest itself last.
set(manifest "${program_dir}/install-manifest.txt")
set(lines "")
list(REMOVE_DUPLICATES CMAKE_INSTALL_MANIFEST_FILES)
foreach(file IN LISTS CMAKE_INSTALL_MANIFEST_FILES)
  if(destdir AND file MATCHES "^${destdir}")
    string(LENGTH "${destdir}" n)
    string(SUBSTRING "${file}" ${n} -1 file)
  endif()
  string(APPEND lines "${file}\n")
endforeach()
string(APPEND lines "${manifest}\n")
file(WRITE "${destdir}${manifest}" "${lines}")
message(STATUS "Installing: ${destdir}${manifest}")
