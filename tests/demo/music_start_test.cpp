// The music start's refusals as the console prints them: the file and the
// loader's reason, both null again after a success; and the note for a module
// too short to reach the demo's end.
#include "demo/music_start.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

TEST(MusicStart, OfflineOpenSaysWhichFileAndWhy)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("zoot-music-" + std::to_string(::getpid()));
    fs::create_directories(dir / "folder.mod");
    const std::string missing = (dir / "none.mod").string(), folder = (dir / "folder.mod").string(),
                      cut = (dir / "cut.mod").string();
    std::FILE *f = std::fopen(cut.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(std::string(100, '\0').data(), 1, 100, f);
    std::fclose(f);
    const struct {
        std::string path;
        const char *why;
    } cases[] = {
        {missing, "cannot open: No such file or directory"},
        {folder, "cannot read: Is a directory"},
        {cut, "not a playable module: pt_takemod error: module too short!"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(music_open_offline(c.path.c_str()), 0) << c.path;
        EXPECT_STREQ(music_errorfile, c.path.c_str());
        EXPECT_STREQ(music_errorstr, c.why) << c.path;
    }
    // The failure just noted goes with the next success.
    EXPECT_EQ(music_open_offline(ZOOT_SOURCE_DIR "/data/bigtune.mod"), 1) << music_errorstr;
    EXPECT_EQ(music_errorfile, nullptr);
    EXPECT_EQ(music_errorstr, nullptr);
    fs::remove_all(dir);
}

TEST(MusicStart, ModulesThatNeverReachTheEnd)
{
    EXPECT_STREQ(music_end_unreached(1),
                 "the module has 1 position; the demo ends at song position 25, which it never reaches");
    EXPECT_STREQ(music_end_unreached(25),
                 "the module has 25 positions; the demo ends at song position 25, which it never reaches");
    EXPECT_EQ(music_end_unreached(26), nullptr);
}

} // namespace
