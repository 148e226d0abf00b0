// Compiled as game code is: it must not find <SDL.h>, which only platform/ may include.
#include <SDL.h>
