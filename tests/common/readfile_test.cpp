// Whole-file reading with a size limit.
#include "common/readfile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

// Holds a file in /tmp for one test case. The destructor unlinks it, so it is removed even when a
// failed ASSERT returns from the test early.
struct TempFile {
    std::string path;
    explicit TempFile(size_t size)
    {
        char name[] = "/tmp/zoot-readfile-XXXXXX";
        int fd = mkstemp(name);
        path = name;
        std::string bytes(size, '\0');
        // Byte i holds the low 8 bits of i * 7, so i = 37 gives 259 - 256 = 3. The test recomputes
        // this to find lost or shifted bytes.
        for (size_t i = 0; i < size; i++)
            bytes[i] = static_cast<char>(i * 7);
        // EXPECT, because ASSERT's return does not compile in a constructor.
        EXPECT_EQ(write(fd, bytes.data(), size), static_cast<ssize_t>(size));
        close(fd);
    }
    ~TempFile() { unlink(path.c_str()); }
};

TEST(Readfile, SizesAroundTheLimit)
{
    // The limit is inclusive: 10 bytes pass with limit 10, 11 do not. An empty file passes even
    // with limit 0 and must still give a non-null pointer.
    const struct {
        size_t size, limit;
        bool ok;
    } cases[] = {
        {0, 10, true},           {10, 10, true},          {11, 10, false}, {0, 0, true},
        {1, 0, false},                                    // the smallest limit
        {65535, 65535, true},    {65536, 65535, false},   // first buffer exactly full
        {200000, 200000, true},  {200001, 200000, false}, // grown buffers
        {70000, 1u << 20, true},
    };
    for (const auto &c : cases) {
        TempFile f(c.size);
        // A nonzero start value shows that readfile stores the length, even 0 for an empty file.
        size_t len = 12345;
        unsigned char *data = readfile(f.path.c_str(), c.limit, &len);
        EXPECT_EQ(data != nullptr, c.ok) << c.size << " bytes, limit " << c.limit << ": "
                                         << (readfile_errorstr ? readfile_errorstr : "");
        if (data) {
            EXPECT_EQ(readfile_errorstr, nullptr) << "a success clears the error of the case before";
            ASSERT_EQ(len, c.size);
            for (size_t i = 0; i < c.size; i++)
                ASSERT_EQ(data[i], static_cast<unsigned char>(i * 7)) << i;
        } else {
            ASSERT_NE(readfile_errorstr, nullptr);
            // rfind from position 0 matches only at the start, so this checks the prefix.
            EXPECT_EQ(std::string(readfile_errorstr).rfind("file too large: more than ", 0), 0u) << readfile_errorstr;
        }
        std::free(data);
    }
}

TEST(Readfile, Failures)
{
    // The directory case gets past opening and fails at the first read, hence "cannot read".
    const struct {
        const char *path;
        size_t limit;
        const char *why;
    } cases[] = {
        {"/dev/zero", 4u << 20, "file too large: more than 4 MiB"}, // never ends
        {"/dev/zero", 1000, "file too large: more than 1000 bytes"},
        {"/no/such/file", 100, "cannot open: No such file or directory"},
        {"/", 100, "cannot read: Is a directory"},
    };
    for (const auto &c : cases) {
        size_t len = 0;
        EXPECT_EQ(readfile(c.path, c.limit, &len), nullptr) << c.path;
        EXPECT_STREQ(readfile_errorstr, c.why) << c.path;
    }
}

} // namespace
