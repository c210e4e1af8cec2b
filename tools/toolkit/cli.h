// The command line of every tool: options through getopt_long from one
// table, with --help and --version handled the same way everywhere.
#pragma once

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
// on, else the status to exit with: 0 after --help or --version, `bad` after
// an error.
int cli_parse(const char *tool, const char *usage, int argc, char **argv, const std::vector<cli_option> &options,
              std::vector<std::string> &operands, int bad = 1);

// Option values: the whole text a number from lo to hi (a whole number for
// cli_int); false otherwise, and `out` is then left alone.
bool cli_int(const std::string &text, long lo, long hi, int &out);
bool cli_number(const std::string &text, double lo, double hi, double &out);

// An option's `take` that reads a whole number from lo to hi into `out`, or
// refuses it with "TOOL: NAME: bad value 'TEXT' (LO..HI)".
std::function<bool(const std::string &)> cli_int_option(const char *tool, const char *name, long lo, long hi, int *out);

// The project's version, "1.0.0".
const char *cli_version();
