# Installing Nelox in the games layout Debian's policy asks for: the programs a player runs
# in games/, the game's own executables in lib/games/nelox, its media in share/games/nelox
# (architecture-independent data) with a link medien/ beside the game, so the game finds its
# media beside its executable as ever; and what a desktop needs to offer it in its menu (the
# desktop entry, hicolor icons, AppStream metainfo) and the man pages.
# `cmake --install BUILD --prefix PREFIX` installs from a built tree to any prefix; debian/
# makes the Debian package of the same files.
include(GNUInstallDirs)

set(NELOX_INSTALL_GAMESBINDIR "games" CACHE STRING
  "Directory below the prefix for the programs a player runs: nelox, nelox-solve, nelox-generate")
set(NELOX_INSTALL_GAMEDIR "lib/games/nelox" CACHE STRING
  "Directory below the prefix that holds the game's own executables")
set(NELOX_INSTALL_MEDIADIR "share/games/nelox" CACHE STRING
  "Directory below the prefix that holds the game's media (GAMEDIR/medien links to it)")
option(NELOX_INSTALL_LICENSE "Install LICENSE with the documentation (a Debian package has its copyright file)" ON)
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
set(man_pages nelox.6 nelox-solve.1 nelox-generate.1)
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

# Installs a relative symbolic link LINK (below the prefix) to TARGET (below the prefix), so
# that the link survives moving the whole prefix.
function(nelox_install_link link target)
  get_filename_component(link_dir ${link} DIRECTORY)
  file(RELATIVE_PATH relative /${link_dir} /${target})
  install(CODE "
    set(link \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link}\")
    message(STATUS \"Installing: \${link} -> ${relative}\")
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${link_dir}\")
    file(REMOVE \"\${link}\")
    file(CREATE_LINK \"${relative}\" \"\${link}\" SYMBOLIC)
    list(APPEND CMAKE_INSTALL_MANIFEST_FILES \"\${link}\")
  ")
endfunction()

# --- the game and its media. The message box program goes beside the game, which starts it
# from its own directory.
install(TARGETS nelox nelox-message-box RUNTIME DESTINATION ${NELOX_INSTALL_GAMEDIR})
install(DIRECTORY ${NELOX_MEDIA_DIR}/ DESTINATION ${NELOX_INSTALL_MEDIADIR})
# The game reads medien/ beside its executable; where the media lie elsewhere a link leads
# there, so the media path rule is the same for the build tree and every install.
if(NOT NELOX_INSTALL_MEDIADIR STREQUAL "${NELOX_INSTALL_GAMEDIR}/medien")
  nelox_install_link(${NELOX_INSTALL_GAMEDIR}/medien ${NELOX_INSTALL_MEDIADIR})
endif()
# The launcher is a link too: the game reads its own path from /proc/self/exe, which names
# the file the link leads to, so it finds medien/ beside the real executable.
nelox_install_link(${NELOX_INSTALL_GAMESBINDIR}/nelox ${NELOX_INSTALL_GAMEDIR}/nelox)

# --- the tools over the game's own code (the benchmark's set maker stays in the build).
foreach(tool nelox-solve nelox-generate)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${NELOX_INSTALL_GAMESBINDIR})
  endif()
endforeach()

# --- what the desktop reads, the manual and the documentation.
install(FILES ${NELOX_PACKAGING_DIR}/${NELOX_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${NELOX_PACKAGING_DIR}/${NELOX_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${NELOX_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)
install(FILES ${NELOX_PACKAGING_DIR}/nelox.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${NELOX_PACKAGING_DIR}/nelox-solve.1.gz ${NELOX_PACKAGING_DIR}/nelox-generate.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES docs/scripting.md DESTINATION ${NELOX_INSTALL_DOCDIR})
if(NELOX_INSTALL_LICENSE)
  install(FILES LICENSE DESTINATION ${NELOX_INSTALL_DOCDIR})
endif()
