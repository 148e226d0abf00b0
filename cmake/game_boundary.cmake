# Game code (app/ and the nelox_game library) is compiled with cmake/game_boundary/ first on
# its include path. SDL's own include directory stays private to platform/, so <SDL.h>
# cannot be found from game code at all; but <SDL2/SDL.h>, <SDL2/SDL_mixer.h> and <GL/gl.h>
# sit on the system's path, where only a header of the same name found first can refuse
# them. Those here stop the build with a line naming the header. Linked PRIVATE, so the
# tests and benchmarks that talk to SDL or GL themselves are not affected.
add_library(nelox_game_boundary INTERFACE)
target_include_directories(nelox_game_boundary BEFORE INTERFACE ${PROJECT_SOURCE_DIR}/cmake/game_boundary)
