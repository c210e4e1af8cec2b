// The tools' shared command line: the values every tool reads the same way.
#include "cli.h"

#include <gtest/gtest.h>

#include <sstream>

// A moment is seconds within the hour a run lasts at most, or @POSITION;
// anything else is refused and leaves the moment as it was.
TEST(Cli, MomentsInSecondsOrAtAPosition)
{
    struct {
        const char *text;
        bool ok;
        double seconds;
        int32_t pos;
    } cases[] = {
        {"0", true, 0, -1},       {"12.5", true, 12.5, -1}, {"3600", true, 3600, -1}, {"3600.01", false, 7, 9},
        {"-1", false, 7, 9},      {"@0", true, 7, 0},       {"@1600", true, 7, 1600}, {"@100000", true, 7, 100000},
        {"@100001", false, 7, 9}, {"@-5", false, 7, 9},     {"@", false, 7, 9},       {"@1.5", false, 7, 9},
        {"soon", false, 7, 9},    {"", false, 7, 9},        {"5s", false, 7, 9},      {"nan", false, 7, 9},
        {"inf", false, 7, 9},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.text);
        cli_when w;
        w.seconds = 7;
        w.pos = 9;
        EXPECT_EQ(cli_when_parse(c.text, w), c.ok);
        EXPECT_EQ(w.seconds, c.seconds);
        EXPECT_EQ(w.pos, c.pos);
    }
    EXPECT_EQ(cli_when_allowed(), "seconds from 0 to 3600 or @POSITION");
}

// Numbers: the whole text, within the bounds (both taken), whole for
// cli_int; a refused value leaves the option's variable alone.
TEST(Cli, NumbersWholeTextWithinBounds)
{
    int n = 42;
    EXPECT_TRUE(cli_int("16", 1, 16, n));
    EXPECT_EQ(n, 16);
    for (const char *bad : {"17", "0", "2x", " 3", "3 ", "1.0", "", "99999999999999999999"})
        EXPECT_FALSE(cli_int(bad, 1, 16, n)) << bad;
    EXPECT_EQ(n, 16);
    double d = 42;
    EXPECT_TRUE(cli_number("0.5", 0.5, 2, d));
    EXPECT_EQ(d, 0.5);
    for (const char *bad : {"0.49", "2.01", "1e999", "nan", "1,5", ""})
        EXPECT_FALSE(cli_number(bad, 0.5, 2, d)) << bad;
    EXPECT_EQ(d, 0.5);
    EXPECT_EQ(cli_split("0,1,,320"), (std::vector<std::string>{"0", "1", "", "320"}));
    EXPECT_EQ(cli_split(""), (std::vector<std::string>{""}));
}

// A help entry made at run time keeps to 79 columns, its text under itself.
TEST(Cli, HelpEntriesWrapUnderTheirText)
{
    std::string head = "  --scene NAME  ", words;
    for (int i = 0; i < 40; i++)
        words += (i ? " " : "") + std::string(i % 7 + 1, 'a' + i % 26);
    std::istringstream in(cli_help_entry(head, words));
    std::string line, back;
    for (int n = 0; std::getline(in, line); n++) {
        EXPECT_LE(line.size(), 79u) << line;
        EXPECT_EQ(line.substr(0, head.size()), n ? std::string(head.size(), ' ') : head);
        back += (n ? " " : "") + line.substr(head.size());
    }
    EXPECT_EQ(back, words);
}
