// Replays kept fuzz inputs through a fuzz target without libFuzzer: every file
// below the folders given on the command line is fed to LLVMFuzzerTestOneInput.
// A folder that is missing, or holds no inputs at all, fails the replay: a
// moved or misspelt folder would otherwise pass while checking nothing.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);

int main(int argc, char **argv)
{
    namespace fs = std::filesystem;
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s FOLDER...\n", argv[0]);
        return 2;
    }
    for (int i = 1; i < argc; i++) {
        std::error_code ec;
        if (!fs::is_directory(argv[i], ec)) {
            std::fprintf(stderr, "replay: %s: no such folder of kept inputs\n", argv[i]);
            return 1;
        }
        int count = 0;
        for (const auto &entry : fs::recursive_directory_iterator(argv[i])) {
            if (!entry.is_regular_file())
                continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::vector<uint8_t> bytes(entry.file_size());
            if (!in.read(reinterpret_cast<char *>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
                std::fprintf(stderr, "replay: %s: cannot read\n", entry.path().c_str());
                return 1;
            }
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
            count++;
        }
        if (count == 0) {
            std::fprintf(stderr, "replay: %s: no inputs in the folder\n", argv[i]);
            return 1;
        }
        std::printf("replayed %d inputs from %s\n", count, argv[i]);
    }
    return 0;
}
