# Installing Nelox: the game with its generated medien/ in a directory of its own (it finds
# its media beside its executable), a launcher and the tools in bin/, and what a desktop
# needs to offer it in its menu: the desktop entry, hicolor icons, AppStream metainfo and
# the man pages. `cmake --install BUILD --prefix PREFIX` installs from a built tree;
# cmake/package.cmake makes the Debian package of the same files.
include(GNUInstallDirs)

# The project has no public address yet: the id and the home page are placeholders below the
# reserved example.org domain. Set both once it has one; the metainfo's screenshot is then
# expected at HOMEPAGE/screenshot.png (docs/screenshot.png).
set(NELOX_APP_ID "org.example.nelox.Nelox" CACHE STRING
  "Reverse-DNS id of the desktop entry, the icons and the metainfo")
set(NELOX_HOMEPAGE "https://nelox.example.org" CACHE STRING
  "Home page named by the metainfo and the package; serves screenshot.png")
set(NELOX_INSTALL_GAMEDIR "lib/nelox" CACHE STRING
  "Directory below the prefix that holds the game's executable and its medien/")
set(NELOX_SCREENSHOT_URL "${NELOX_HOMEPAGE}/screenshot.png")
set(NELOX_INSTALL_DOCDIR ${CMAKE_INSTALL_DATAROOTDIR}/doc/nelox)
set(NELOX_PACKAGING_DIR ${PROJECT_BINARY_DIR}/packaging)

# --- made by the build: icons from the generator, the text files with the id and version.
set(NELOX_ICON_DIR ${NELOX_PACKAGING_DIR}/icons)
set(icon_stamp ${NELOX_PACKAGING_DIR}/icons-${NELOX_APP_ID}.stamp)
add_custom_command(
  OUTPUT ${icon_stamp}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${NELOX_ICON_DIR}
  COMMAND nelox_icon_gen ${NELOX_ICON_DIR} ${NELOX_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${icon_stamp}
  DEPENDS nelox_icon_gen
  COMMENT "Painting the desktop icons into ${NELOX_ICON_DIR}"
  VERBATIM)

configure_file(packaging/nelox.desktop.in ${NELOX_PACKAGING_DIR}/${NELOX_APP_ID}.desktop @ONLY)
configure_file(packaging/nelox.metainfo.xml.in ${NELOX_PACKAGING_DIR}/${NELOX_APP_ID}.metainfo.xml @ONLY)

# Man pages go out compressed, as Debian keeps them; -n leaves name and time out of the file.
find_program(NELOX_GZIP gzip REQUIRED)
set(man_pages nelox.6 nelox-solve.1)
set(man_outputs)
foreach(page ${man_pages})
  configure_file(packaging/${page}.in ${NELOX_PACKAGING_DIR}/${page} @ONLY)
  add_custom_command(
    OUTPUT ${NELOX_PACKAGING_DIR}/${page}.gz
    COMMAND ${NELOX_GZIP} -9nkf ${NELOX_PACKAGING_DIR}/${page}
    DEPENDS ${NELOX_PACKAGING_DIR}/${page}
    VERBATIM)
  list(APPEND man_outputs ${NELOX_PACKAGING_DIR}/${page}.gz)
endforeach()
add_custom_target(nelox_desktop_files ALL DEPENDS ${icon_stamp} ${man_outputs})

# --- the game, its media and its launcher.
# The message box program goes beside the game, which starts it from its own directory.
install(TARGETS nelox nelox-message-box RUNTIME DESTINATION ${NELOX_INSTALL_GAMEDIR})
install(DIRECTORY ${NELOX_MEDIA_DIR}/ DESTINATION ${NELOX_INSTALL_GAMEDIR}/medien)
# bin/nelox is a relative symbolic link: the game reads its own path from /proc/self/exe,
# which names the file the link leads to, so it finds medien/ beside the real executable
# wherever the prefix lies, and the link survives moving the whole prefix.
file(RELATIVE_PATH launcher_target /${CMAKE_INSTALL_BINDIR} /${NELOX_INSTALL_GAMEDIR}/nelox)
install(CODE "
  set(launcher \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/nelox\")
  message(STATUS \"Installing: \${launcher} -> ${launcher_target}\")
  file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(REMOVE \"\${launcher}\")
  file(CREATE_LINK \"${launcher_target}\" \"\${launcher}\" SYMBOLIC)
  list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${launcher}\")
")

# --- the tools over the game's own code (the benchmark's set maker stays in the build).
foreach(tool nelox-solve nelox-generate)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# --- what the desktop reads.
install(FILES ${NELOX_PACKAGING_DIR}/${NELOX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NELOX_PACKAGING_DIR}/${NELOX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${NELOX_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${NELOX_PACKAGING_DIR}/nelox.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${NELOX_PACKAGING_DIR}/nelox-solve.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/scripting.md DESTINATION ${NELOX_INSTALL_DOCDIR})

include(${CMAKE_CURRENT_LIST_DIR}/package.cmake)
