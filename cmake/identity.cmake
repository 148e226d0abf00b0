# The names the desktop knows Nelox by: the desktop id (also the window's X11 class and
# Wayland app id, the icons' and the metainfo's name), the home page and the screenshot's
# address. The project has no public address yet, so the defaults lie below the reserved
# example.org domain; a distributor sets all three when configuring (see the README).
set(NELOX_APP_ID "org.example.nelox.Nelox" CACHE STRING
  "Reverse-DNS id of the desktop entry, the icons, the metainfo and the window")
set(NELOX_HOMEPAGE "https://nelox.example.org" CACHE STRING
  "Home page named by the metainfo and the package")
set(NELOX_SCREENSHOT_URL "" CACHE STRING
  "Address of the screenshot the metainfo shows (docs/screenshot.png); empty: HOMEPAGE/screenshot.png")
# Empty follows the home page, also when that changes in an existing build directory.
set(NELOX_SCREENSHOT "${NELOX_SCREENSHOT_URL}")
if(NELOX_SCREENSHOT STREQUAL "")
  set(NELOX_SCREENSHOT "${NELOX_HOMEPAGE}/screenshot.png")
endif()

# The id becomes a file name, a C string and a key of the desktop entry: only the reverse-DNS
# form the freedesktop desktop entry standard allows gets that far.
if(NOT NELOX_APP_ID MATCHES "^[A-Za-z_][A-Za-z0-9_-]*(\\.[A-Za-z_][A-Za-z0-9_-]*)+$")
  message(FATAL_ERROR "NELOX_APP_ID '${NELOX_APP_ID}' is not a reverse-DNS id such as org.example.Game")
endif()
foreach(address NELOX_HOMEPAGE NELOX_SCREENSHOT)
  if(NOT ${address} MATCHES "^https?://[^ \"<>&]+$")
    message(FATAL_ERROR "${address} '${${address}}' is not an http(s) address")
  endif()
endforeach()
