// Fuzz targets feed their input through the readers' own file path: the
// bytes go to a file of this process's own (in /dev/shm when there is one),
// rewritten for every input.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

inline const char *fuzz_file(const uint8_t *data, size_t size)
{
    static std::string path;
    if (path.empty()) {
        const char *dir = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(dir) + "/zoot-fuzz-" + std::to_string(getpid());
        std::atexit([] { unlink(path.c_str()); });
    }
    std::FILE *f = std::fopen(path.c_str(), "wb");
    if (!f || (size && std::fwrite(data, 1, size, f) != size) || std::fclose(f) != 0)
        __builtin_trap(); // the fuzzer itself cannot go on
    return path.c_str();
}
