// Music start, silent until the music system exists: prints its progress line.
#include "demo/music_start.h"

#include <cstdio>

void music_begin()
{
    std::printf("Music init... ");
    std::puts("done.");
}
