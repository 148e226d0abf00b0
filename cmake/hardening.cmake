# The hardening Debian builds its packages with (what dpkg-buildflags gives with
# hardening=+all): stack protector, fortified string and memory calls, read-only relocations
# bound at start-up, and position-independent executables. It costs the solver and the frame
# nothing measurable, so the README's own build has it too. A packager whose tools add their
# own flags turns it off (debian/rules does) and theirs decide alone.
option(NELOX_HARDEN "Build with the stack protector, _FORTIFY_SOURCE, full RELRO and PIE" ON)
if(NOT NELOX_HARDEN)
  return()
endif()

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# _FORTIFY_SOURCE checks only where the compiler optimises (and warns otherwise), and the
# sanitizers bring their own checks of the same calls.
if(NOT NELOX_SANITIZE AND NOT NELOX_FUZZ)
  add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
endif()
add_link_options(-Wl,-z,relro -Wl,-z,now)
