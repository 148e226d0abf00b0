# The Debian package: `cpack -G DEB` in the build directory packs what the install rules
# install, below /usr. Its dependencies come from the shared libraries the programs link
# (dpkg-shlibdeps), so it asks for SDL's runtime libraries, never for their -dev packages.
set(CPACK_PACKAGE_NAME nelox)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Nelox")
set(CPACK_PACKAGE_CONTACT "Nelox maintainers <maintainers@nelox.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sudoku game with number stones and a calm tune")
set(CPACK_PACKAGE_DESCRIPTION
  "Nelox is a Sudoku game in one fixed window: a board of number stones, a column of digit \
tiles, command buttons, a solution that flips in, help panels that scroll by themselves and \
a background tune. Puzzles are small text files; 36 graded puzzles come with it. All texts \
of the game are German.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${NELOX_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# SDL opens the GL and EGL loaders at run time (GLX for a window on X11, EGL on Wayland and
# headless), so no linked library names them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libgl1, libegl1")
# The file dialog for loading and saving is the desktop's own program.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "zenity | kdialog")

include(CPack)
