// Compiled as game code is: it must not find <SDL_mixer.h>, which only platform/ may include.
#include <SDL_mixer.h>
