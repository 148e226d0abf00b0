# cmake -DROOT=DIR -DDIRS="app;game;..." -P game_includes.cmake: fails, naming each file and
# line, when a source or header under those folders includes an SDL, SDL_mixer, OpenGL or
# EGL header by any name (<SDL.h>, <SDL2/SDL_video.h>, <GL/glu.h>, <EGL/eglext.h>, ...). The
# poisoned include path (cmake/game_boundary/) refuses the common names in the build; this
# reads the includes themselves, so no other header of those families gets through either.
set(found "")
foreach(dir ${DIRS})
  file(GLOB_RECURSE files ${ROOT}/${dir}/*.cpp ${ROOT}/${dir}/*.h)
  foreach(f ${files})
    file(STRINGS ${f} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"](SDL[^>\"]*|GL/[^>\"]*|GLES[^>\"]*|EGL/[^>\"]*|KHR/[^>\"]*)[>\"]")
    foreach(line ${lines})
      file(RELATIVE_PATH name ${ROOT} ${f})
      string(STRIP "${line}" line)
      string(APPEND found "  ${name}: ${line}\n")
    endforeach()
  endforeach()
endforeach()
if(found)
  message(FATAL_ERROR "game code includes what only platform/ may:\n${found}")
endif()
message(STATUS "game code includes no SDL, SDL_mixer, OpenGL or EGL header")
