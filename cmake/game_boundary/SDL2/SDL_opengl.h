// Found first on game code's include path (game_boundary.cmake): only platform/ may talk to
// SDL, SDL_mixer and OpenGL, and these headers sit on the system's path where nothing else
// could keep game code from them.
#error "game code must not include <SDL2/SDL_opengl.h>: only platform/ may (docs/architecture.md)"
