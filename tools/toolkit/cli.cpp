// Option parsing for the tools: one getopt_long table per tool.
#include "cli.h"

#include "music/mzx.h"

#include <getopt.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Turns a tool's option table into getopt_long's form, runs the parse and hands each option to its
// entry's `take`. The takes made here pass the text to cli_int or cli_number and, when it does not
// fit, to cli_refuse, whose false makes cli_parse stop with CLI_USAGE. Values are stored while the
// parse still runs, so after an error the options before it have already taken effect.
const char *cli_version()
{
    return ZOOT_VERSION;
}

// What --version says after the version line; help2man makes the man
// pages' COPYRIGHT section from it.
static const char cli_licence[] = "Copyright (C) 2026 the Zoot Ramble developers.\n"
                                  "License: MIT <https://opensource.org/license/mit>.\n"
                                  "This is free software: you are free to change and redistribute it.\n"
                                  "There is NO WARRANTY, to the extent permitted by law.\n";

// The result is cast to int unchecked, so lo and hi must themselves fit in an int.
bool cli_int(const std::string &text, long lo, long hi, int &out)
{
    char *end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // strtol skips leading blanks, stops at the first odd character ("12x" leaves `end` at the x)
    // and clamps on overflow, setting errno; each is refused here. An empty text needs its own
    // test, or it would be read as 0.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || *end || errno || v < lo || v > hi)
        return false;
    out = static_cast<int>(v);
    return true;
}

bool cli_number(const std::string &text, double lo, double hi, double &out)
{
    char *end = nullptr;
    errno = 0;
    double v = std::strtod(text.c_str(), &end);
    // The range test is negated so that "nan", which strtod reads and which fails both
    // comparisons, is refused too.
    if (text.empty() || std::isspace(static_cast<unsigned char>(text[0])) || *end || errno || !(v >= lo && v <= hi))
        return false;
    out = v;
    return true;
}

// Empty parts are kept: "1,,2" gives "1", "" and "2", and an empty text gives one empty part, so
// the result has at least one element.
std::vector<std::string> cli_split(const std::string &text, char sep)
{
    std::vector<std::string> parts;
    size_t from = 0;
    for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + 1)
        parts.push_back(text.substr(from, at - from));
    parts.push_back(text.substr(from));
    return parts;
}

bool cli_refuse(const char *tool, const std::string &option, const std::string &value, const std::string &allowed)
{
    std::fprintf(stderr, "%s: %s: bad value '%s' (%s)\n", tool, option.c_str(), value.c_str(), allowed.c_str());
    return false;
}

cli_take cli_int_option(const char *tool, const char *name, long lo, long hi, int *out)
{
    // The function holds copies of the pointers, so what `tool`, `name` and `out` point to must
    // outlive it.
    return [=](const std::string &v) {
        return cli_int(v, lo, hi, *out) ||
               cli_refuse(tool, name, v, "a whole number from " + std::to_string(lo) + " to " + std::to_string(hi));
    };
}

// A bound as people write it: 3600, 0.5.
static std::string number_text(double v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

cli_take cli_number_option(const char *tool, const char *name, double lo, double hi, double *out, const char *allowed)
{
    std::string words = allowed ? allowed : "a number from " + number_text(lo) + " to " + number_text(hi);
    return [=](const std::string &v) { return cli_number(v, lo, hi, *out) || cli_refuse(tool, name, v, words); };
}

bool cli_when_parse(const std::string &text, cli_when &out)
{
    int pos;
    if (!text.empty() && text[0] == '@') {
        // The range starts at 0, so a position can't be mistaken for the -1 that marks a time;
        // "@120" sets pos to 120 and leaves seconds alone.
        if (!cli_int(text.substr(1), 0, CLI_MAX_POSITION, pos))
            return false;
        out.pos = pos;
        return true;
    }
    if (!cli_number(text, 0, MZX_MAX_SECONDS, out.seconds))
        return false;
    out.pos = -1;
    return true;
}

std::string cli_when_allowed()
{
    return "seconds from 0 to " + std::to_string(MZX_MAX_SECONDS) + " or @POSITION";
}

std::string cli_help_entry(const std::string &head, const std::string &text)
{
    std::string out = head, line;
    size_t from = 0;
    while (from < text.size()) {
        size_t end = text.find(' ', from);
        std::string word = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        from = end == std::string::npos ? text.size() : end + 1;
        // A line's first word is taken whatever its length, so an overlong word overflows instead
        // of leaving a blank line. With a head of 16, a line of 50 takes a word of 12 (16 + 50 + 1
        // + 12 = 79) but not one of 13.
        if (!line.empty() && head.size() + line.size() + 1 + word.size() > 79) {
            out += line + "\n" + std::string(head.size(), ' ');
            line.clear();
        }
        line += (line.empty() ? "" : " ") + word;
    }
    return out + line + "\n";
}

int cli_parse(const char *tool, const char *usage, int argc, char **argv, const std::vector<cli_option> &options,
              std::vector<std::string> &operands)
{
    // Long options return 256 + their index; letters stand for themselves.
    enum { HELP = 1, VERSION = 2, BASE = 256 };
    std::vector<option> longs;
    std::string shorts = ":h"; // ':' first: a missing value is told apart from an unknown option
    for (size_t i = 0; i < options.size(); i++) {
        // Values from 256 up can't clash with a letter, and taking BASE off again gives the index
        // in `options`.
        longs.push_back({options[i].name, options[i].has_value ? required_argument : no_argument, nullptr,
                         BASE + static_cast<int>(i)});
        if (options[i].letter) {
            shorts += options[i].letter;
            if (options[i].has_value)
                shorts += ':';
        }
    }
    longs.push_back({"help", no_argument, nullptr, HELP});
    longs.push_back({"version", no_argument, nullptr, VERSION});
    longs.push_back({nullptr, 0, nullptr, 0});

    // Silences getopt's own messages, which would appear beside the ones printed below.
    opterr = 0;
    optind = 0; // 0 rather than 1: getopt starts afresh, also on a second call
    for (;;) {
        int prev = optind ? optind : 1;
        int c = getopt_long(argc, argv, shorts.c_str(), longs.data(), nullptr);
        if (c == -1)
            break;
        // The argument that held the option, for messages ("--fps", "-o").
        std::string said = prev < argc ? argv[prev] : "";
        if (c == 'h' || c == HELP) {
            std::fputs(usage, stdout);
            return 0;
        }
        if (c == VERSION) {
            std::printf("%s (Zoot Ramble) %s\n%s", tool, cli_version(), cli_licence);
            return 0;
        }
        if (c == ':' || c == '?') {
            std::string name = optopt >= BASE ? std::string("--") + options[static_cast<size_t>(optopt - BASE)].name
                               : optopt > 0   ? std::string("-") + static_cast<char>(optopt)
                                              : said.substr(0, said.find('='));
            if (c == ':')
                std::fprintf(stderr, "%s: %s needs a value (see --help)\n", tool, name.c_str());
            else
                std::fprintf(stderr, "%s: unknown option %s (see --help)\n", tool, name.c_str());
            return CLI_USAGE;
        }
        // getopt accepts just the letters put in `shorts`, so the search finds an entry; if two
        // share a letter, the later one wins.
        const cli_option *o = nullptr;
        if (c >= BASE)
            o = &options[static_cast<size_t>(c - BASE)];
        else
            for (auto &x : options)
                if (x.letter == c)
                    o = &x;
        // optarg is null for an option without a value, and a std::string must not be built from
        // null.
        if (!o->take(optarg ? optarg : ""))
            return CLI_USAGE;
    }
    // GNU getopt_long by default moves operands behind the options, reordering argv, so those
    // given between options are found here too.
    for (int i = optind; i < argc; i++)
        operands.push_back(argv[i]);
    return -1;
}
