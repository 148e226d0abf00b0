// A game source as a careless change would leave it: the include scan must name this line.
#include <SDL2/SDL_video.h>
