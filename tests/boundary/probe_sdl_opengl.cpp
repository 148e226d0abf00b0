// Compiled as game code is: it must not find <SDL_opengl.h>, which only platform/ may include.
#include <SDL_opengl.h>
