// The command line of every tool: options through getopt_long from one
// table, with --help and --version handled the same way everywhere.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct cli_option {
    const char *name; // long name without the dashes ("seconds")
    char letter;      // short form ('o'), or 0 for none
    bool has_value;
    // Takes the option (and its value); returns false after printing why it
    // is refused, and the tool then exits with the parse's error status.
    std::function<bool(const std::string &value)> take;
};

// Parses argv: -h/--help prints `usage` to stdout, --version prints
// "TOOL (Zoot Ramble) VERSION"; other options go to their table entry, in
// the order given, and the remaining arguments (which may stand between
// options) to `operands`. An unknown option or a missing value prints one
// line "TOOL: ... (see --help)" on stderr. Returns -1 when the tool should go
// on, else the status to exit with: 0 after --help or --version, CLI_USAGE
// after an error.
int cli_parse(const char *tool, const char *usage, int argc, char **argv, const std::vector<cli_option> &options,
              std::vector<std::string> &operands);

// The exit status of bad usage in every tool (an unknown option, a missing
// or bad value, wrong operands), as GNU tools have it; 1 is for a failure
// of the work itself.
constexpr int CLI_USAGE = 2;

// The one refusal of a bad value, on stderr:
//   TOOL: OPTION: bad value 'VALUE' (ALLOWED)
// where ALLOWED says in words what the option takes ("a whole number from 1
// to 16"). Returns false, for an option's `take`.
bool cli_refuse(const char *tool, const std::string &option, const std::string &value, const std::string &allowed);

// Option values: the whole text a number from lo to hi (a whole number for
// cli_int); false otherwise, and `out` is then left alone.
bool cli_int(const std::string &text, long lo, long hi, int &out);
bool cli_number(const std::string &text, double lo, double hi, double &out);

// The parts of a list value such as "0,0,320,200" (split at `sep`), each
// then read with cli_int or cli_number.
std::vector<std::string> cli_split(const std::string &text, char sep = ',');

// Option `take`s that read a whole number or a number from lo to hi into
// `out`, or refuse it with cli_refuse: "a whole number from LO to HI", "a
// number from LO to HI", or `allowed` when given.
using cli_take = std::function<bool(const std::string &)>;
cli_take cli_int_option(const char *tool, const char *name, long lo, long hi, int *out);
cli_take cli_number_option(const char *tool, const char *name, double lo, double hi, double *out,
                           const char *allowed = nullptr);

// A moment of the demo as the tools take it: seconds, from 0 to the hour a
// run lasts at most (MZX_MAX_SECONDS), or "@POS": the first frame at music
// position POS or later.
struct cli_when {
    double seconds = 0;
    int32_t pos = -1; // the music position, or -1 for a time in seconds
};
// False for any other text, which leaves `out` as it was.
bool cli_when_parse(const std::string &text, cli_when &out);
// What cli_when_parse takes, in words: "seconds from 0 to 3600 or @POSITION".
std::string cli_when_allowed();
// The highest music position a moment may name.
constexpr int32_t CLI_MAX_POSITION = 100000;

// A help entry made at run time: `head` ("  --scene NAME  ") and then
// `text` broken at spaces into lines of at most 79 characters, the lines
// after the first indented as far as `head` is long; ends in a newline.
std::string cli_help_entry(const std::string &head, const std::string &text);

// The project's version, "1.0.0".
const char *cli_version();
