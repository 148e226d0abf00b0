// Prints the directory the game would take as its own, so a test can run this program from
// wherever it likes (a deep directory, say) and compare.
#include <cstdio>

#include "media/media_path.h"

int main()
{
    std::fputs(ExecutableDirectory().GetString(), stdout);
    return 0;
}
