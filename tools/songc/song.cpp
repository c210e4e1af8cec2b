// Score parser and module writer of the song compiler.
#include "song.h"

#include "demo/music_start.h"
#include "music/pt.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <sstream>

namespace {

// Notes C-1..B-3 of the player's 84-note period table: the range every MOD
// player agrees on.
constexpr int kFirstNote = 24; // C-1
// 24 + 2 * 12 + 11: three octaves of twelve notes, both ends included.
constexpr int kLastNote = 59;  // B-3
constexpr int kRows = 64;

using cells_t = std::vector<song_cell>;

// The rows of one channel after repeats and durations are written out, 1 to 64 of them once
// stored. Pattern items copy them, so modifiers leave the phrase itself alone.
struct phrase {
    cells_t cells;
};

// The state of one compilation. run() takes the statements from top to bottom and looks names up
// as it meets them, so a sample, phrase or pattern has to be defined above its first use. The
// first fault throws out of the whole parse, so a half-built song is not returned.
struct parser {
    std::string file;
    // The 1-based line that fail() reports. Code that walks the body of a phrase or pattern moves
    // it to the line being read and puts it back on the heading afterwards.
    int line = 0;
    song out;
    std::map<std::string, int> sample_ids; // name -> sample number 1..31
    std::map<std::string, phrase> phrases;
    std::map<std::string, cells_t> patterns; // 64 * channels cells
    // The map above sorts by name; this list keeps the score's own order for the warnings about
    // unused patterns.
    std::vector<std::string> pattern_defs;   // in order of definition
    // Names, not numbers, because patterns get their numbers only once the whole order is known.
    std::vector<std::string> order_names;
    // Set by the first pattern. Patterns are flat arrays of 64 * channels cells, so a later change
    // of the count would make their indexing wrong.
    bool channels_fixed = false;

    [[noreturn]] void fail(const std::string &msg) const
    {
        throw song_error(file + ":" + std::to_string(line) + ": " + msg);
    }

    // The result counts from 1, which leaves 0 in a cell to mean no sample; indexing out.samples
    // takes the number less one.
    int sample_id(const std::string &name) const
    {
        auto it = sample_ids.find(name);
        if (it == sample_ids.end())
            fail("unknown sample " + name);
        return it->second;
    }

    int number(const std::string &s, int lo, int hi, const std::string &what) const
    {
        // Nine characters at most keep the value within an int (999999999 is below 2147483647), so
        // stoi below cannot overflow.
        if (s.empty() || s.size() > 9)
            fail("bad " + what + " '" + s + "'");
        size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
        if (i == s.size())
            fail("bad " + what + " '" + s + "'");
        // stoi would read 12x as 12 and drop the rest without a word, so anything but digits after
        // the sign is refused first.
        for (size_t j = i; j < s.size(); j++)
            if (!std::isdigit(static_cast<unsigned char>(s[j])))
                fail("bad " + what + " '" + s + "'");
        int v = std::stoi(s);
        if (v < lo || v > hi)
            fail(what + " " + s + " is outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }

    int note(const std::string &s) const
    {
        int n = song_note_index(s);
        if (n < 0)
            fail("'" + s + "' is not a note from C-1 to B-3");
        return n;
    }

    // "XYY": effect command (one hex digit) and parameter (two).
    void effect(const std::string &s, song_cell &c)
    {
        // With exactly three hex digits the conversions below cannot throw. E93 gives command 14
        // and parameter 0x93.
        if (s.size() != 3 ||
            !std::all_of(s.begin(), s.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)); }))
            fail("effect '" + s + "' must be three hex digits, like A04 or E93");
        c.cmd = std::stoi(s.substr(0, 1), nullptr, 16);
        c.param = std::stoi(s.substr(1), nullptr, 16);
        warn_unheard(s, c);
    }

    // Commands the demo's player (or its mono mixer) does nothing with: the
    // module keeps them, and the score's author hears of each kind once.
    std::set<std::string> unheard_kinds;
    // Warns once for each kind in a score, at the line where it first occurs; 8xx and E8x share
    // one kind. The effect stays in the cell either way.
    void warn_unheard(const std::string &s, const song_cell &c)
    {
        // For E commands the high digit of the parameter picks the subcommand: E93 gives 9 here.
        int x = c.param >> 4;
        std::string kind, why;
        if (c.cmd == 0xF && c.param >= 32) {
            kind = "tempo";
            why = "sets the tempo, which the player ignores: it plays " + std::to_string(MUSIC_TICKRATE) +
                  " ticks a second whatever the tempo (F01-F1F set the speed, in ticks a row)";
        } else if (c.cmd == 0x8 || (c.cmd == 0xE && x == 8)) {
            kind = "panning";
            why = "sets the panning, which changes nothing: the demo mixes in mono";
        } else if (c.cmd == 0xE && x == 0) {
            kind = "filter";
            why = "(filter) is ignored by the player";
        } else if (c.cmd == 0xE && x == 0xF) {
            kind = "invert loop";
            why = "(invert loop) is ignored by the player";
        }
        // insert() reports whether the kind is new. The test for an empty kind comes first, so
        // ordinary effects leave no entry in the set.
        if (!kind.empty() && unheard_kinds.insert(kind).second)
            out.warnings.push_back(file + ":" + std::to_string(line) + ": " + s + " " + why);
    }

    // Static, with the parser passed in only for its fail(). Values are not checked here: vol=
    // gives an empty string, which number() refuses later.
    static std::map<std::string, std::string> keyvals(const std::vector<std::string> &words, size_t from,
                                                      const parser &p)
    {
        std::map<std::string, std::string> kv;
        for (size_t i = from; i < words.size(); i++) {
            // The split is at the first equals sign, so a value may contain more of them; a word
            // that starts with one has no key and is refused.
            size_t eq = words[i].find('=');
            if (eq == std::string::npos || eq == 0)
                p.fail("expected key=value, got '" + words[i] + "'");
            if (!kv.emplace(words[i].substr(0, eq), words[i].substr(eq + 1)).second)
                p.fail("key " + words[i].substr(0, eq) + " given twice");
        }
        return kv;
    }

    // The narrow alphabet keeps names apart from the item syntax, where a slash starts a modifier,
    // a star a count and a colon ends the channel.
    void check_name(const std::string &n, const char *what) const
    {
        if (n.empty() || !std::all_of(n.begin(), n.end(), [](char ch) {
                return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_';
            }))
            fail(std::string("bad ") + what + " name '" + n + "' (letters, digits and _ only)");
    }

    // ---- phrases ----

    struct phrase_ctx {
        // Settings that carry on from token to token within one phrase. Sample 0 means none chosen
        // yet; -1 marks a missing note or volume, since volume 0 is a real one.
        int sample = 0;
        int def_note = -1;
        int vol = -1;
        int ghost = 24;
        int dur = 1;
    };

    // Appends one row. A cell has a single command slot, and a volume takes it as Cxx: the
    // override wins, then the phrase's vol=, and with neither the slot stays free and the sample's
    // default volume applies.
    void put_note(cells_t &cells, phrase_ctx &ctx, int n, int vol_override)
    {
        song_cell c;
        if (ctx.sample == 0)
            fail("note before any sample was chosen (use inst= or @name)");
        c.sample = ctx.sample;
        c.note = n;
        int v = vol_override >= 0 ? vol_override : ctx.vol;
        if (v >= 0) {
            c.cmd = 0xC;
            c.param = v;
        }
        cells.push_back(c);
    }

    void step_string(const std::string &tok, cells_t &cells, phrase_ctx &ctx)
    {
        // Starts after the opening bar and stops before the closing one, which the caller has
        // checked. One character makes one row, whatever duration is in force.
        for (size_t i = 1; i + 1 < tok.size(); i++) {
            char ch = tok[i];
            if (ch == '.') {
                cells.push_back({});
                continue;
            }
            if (ch == '=') {
                // No note, only command C with parameter 0: it sets the volume of whatever is
                // sounding to nothing.
                song_cell c;
                c.cmd = 0xC;
                cells.push_back(c);
                continue;
            }
            if (ctx.def_note < 0)
                fail("step string needs a default note (note=)");
            switch (ch) {
            case 'x': put_note(cells, ctx, ctx.def_note, -1); break;
            case 'o': put_note(cells, ctx, ctx.def_note, ctx.ghost); break;
            case 'X': put_note(cells, ctx, ctx.def_note, 64); break;
            case 'r':
            case 'R':
                put_note(cells, ctx, ctx.def_note, -1);
                // The retrigger takes the slot in which put_note may have left the phrase's vol=,
                // so such a step starts at the sample's default volume. E93 strikes again every 3
                // ticks, E92 every 2.
                cells.back().cmd = 0xE;
                cells.back().param = ch == 'r' ? 0x93 : 0x92;
                break;
            default: fail(std::string("unknown step '") + ch + "' (use x o X r R = .)");
            }
        }
    }

    // One event: HEAD then suffixes :dur +XYY *XYY vNN.
    void event(const std::string &tok, cells_t &cells, phrase_ctx &ctx)
    {
        // Where the suffixes begin: after one character for x . = and ~, after three for a written
        // note such as F#3.
        size_t p = 0;
        std::string head;
        if (tok[0] == 'x' || tok[0] == '.' || tok[0] == '=' || tok[0] == '~') {
            head = tok.substr(0, 1);
            p = 1;
        } else if (tok.size() >= 3) {
            head = tok.substr(0, 3);
            p = 3;
        } else {
            fail("cannot read '" + tok + "'");
        }
        std::string first, every;
        int vol = -1;
        // Each turn takes a marker letter and the text up to the next marker. C-2:4v40 has the
        // head C-2, then a colon with 4 and a v with 40. A suffix given twice keeps its last
        // value.
        while (p < tok.size()) {
            char k = tok[p++];
            size_t q = p;
            while (q < tok.size() && tok[q] != ':' && tok[q] != '+' && tok[q] != '*' && tok[q] != 'v')
                q++;
            std::string arg = tok.substr(p, q - p);
            p = q;
            // Stored in the context and not in this token alone, which makes the duration sticky:
            // after C-2:4 a plain E-2 also lasts four rows.
            if (k == ':')
                ctx.dur = number(arg, 1, 64, "duration");
            else if (k == '+')
                first = arg;
            else if (k == '*')
                every = arg;
            else if (k == 'v')
                vol = number(arg, 0, 64, "volume");
            else
                fail("cannot read '" + tok + "' (suffixes are :rows +XYY *XYY vNN)");
        }
        // Only a volume written on the token clashes. One that comes from the phrase's vol= gives
        // way to the effect, which overwrites it further down.
        if (vol >= 0 && !first.empty())
            fail("'" + tok + "': a volume and a first-row effect share one cell");
        // Remembers the token's first row, since cells already holds the rows of earlier tokens.
        size_t start = cells.size();
        if (head == "." || head == "~") {
            if (head == "~" && first.empty() && every.empty())
                fail("'~' needs an effect (+XYY or *XYY)");
            if (vol >= 0)
                fail("'" + tok + "': a volume needs a note");
            cells.push_back({});
        } else if (head == "=") {
            song_cell c;
            c.cmd = 0xC;
            cells.push_back(c);
            if (!first.empty() || !every.empty() || vol >= 0)
                fail("'=' (silence) takes no effect");
        } else {
            // Only x can give a negative number here: note() refuses a bad name itself.
            int n = head == "x" ? ctx.def_note : note(head);
            if (n < 0)
                fail("'x' needs a default note (note=)");
            put_note(cells, ctx, n, vol);
        }
        // The remaining rows are empty, so the note rings on through them; for a rest they simply
        // lengthen it.
        for (int i = 1; i < ctx.dur; i++)
            cells.push_back({});
        // The first row is skipped when it has an effect of its own. C-2:3+A01*A02 gives A01 on
        // the first row and A02 on the next two; without the + part, A02 is on all three.
        if (!every.empty())
            for (size_t i = start; i < cells.size(); i++)
                if (i > start || first.empty()) {
                    if (i == start && cells[i].cmd == 0xC && head != "=" && vol >= 0)
                        fail("'" + tok + "': a volume and an effect share one cell");
                    effect(every, cells[i]);
                }
        if (!first.empty())
            effect(first, cells[start]);
    }

    // Reads the settings from the heading, expands the body into rows and stores them under the
    // name. The size checks come after expansion, because repeats and durations decide the length.
    void define_phrase(const std::vector<std::string> &words, const std::vector<std::vector<std::string>> &body,
                       const std::vector<int> &body_lines)
    {
        if (words.size() < 2)
            fail("phrase needs a name");
        const std::string &name = words[1];
        check_name(name, "phrase");
        if (phrases.count(name))
            fail("phrase " + name + " defined twice");
        auto kv = keyvals(words, 2, *this);
        phrase_ctx ctx;
        int len = -1;
        for (auto &[k, v] : kv) {
            if (k == "inst")
                ctx.sample = sample_id(v);
            else if (k == "note")
                ctx.def_note = note(v);
            else if (k == "vol")
                ctx.vol = number(v, 0, 64, "volume");
            else if (k == "ghost")
                ctx.ghost = number(v, 0, 64, "volume");
            else if (k == "dur")
                ctx.dur = number(v, 1, 64, "duration");
            else if (k == "len")
                len = number(v, 1, 64, "length");
            else
                fail("unknown phrase key " + k + " (inst note vol ghost dur len)");
        }
        int head_line = line;
        // The body's lines are joined into one list of tokens, so a repeat may open on one line
        // and close on another; tok_lines keeps the origin of each token for messages.
        std::vector<std::string> toks;
        std::vector<int> tok_lines;
        for (size_t b = 0; b < body.size(); b++)
            for (const auto &t : body[b]) {
                toks.push_back(t);
                tok_lines.push_back(body_lines[b]);
            }
        // Tokens carry their line, so that messages point at the right one.
        cells_t cells;
        size_t i = 0;
        phrase_tokens_lined(toks, tok_lines, i, cells, ctx);
        // Back to the heading, since the checks that follow concern the phrase as a whole.
        line = head_line;
        // len= pads a shorter phrase with empty rows but does not cut a longer one: 12 rows with
        // len=16 gain four, 20 rows are refused.
        if (len >= 0) {
            if (static_cast<int>(cells.size()) > len)
                fail("phrase " + name + " has " + std::to_string(cells.size()) +
                     " rows, more than len=" + std::to_string(len));
            cells.resize(len);
        }
        if (cells.empty())
            fail("phrase " + name + " is empty");
        if (cells.size() > kRows)
            fail("phrase " + name + " has " + std::to_string(cells.size()) + " rows, more than 64");
        phrases[name].cells = cells;
    }

    // As phrase_tokens, but keeps `line` on the token being read.
    void phrase_tokens_lined(const std::vector<std::string> &toks, const std::vector<int> &lines, size_t &i,
                             cells_t &cells, phrase_ctx &ctx)
    {
        // Expand with a small explicit stack, so that each token can set the line number.
        std::vector<cells_t> stack(1);
        // The top of the stack collects rows for the innermost open bracket, and the bottom entry
        // is the phrase itself.
        for (; i < toks.size(); i++) {
            line = lines[i];
            const std::string &t = toks[i];
            if (t == "[") {
                stack.emplace_back();
                // The bottom entry counts too, so up to seven brackets can be open at once.
                if (stack.size() > 8)
                    fail("repeats nested too deeply");
            } else if (t[0] == ']') {
                if (stack.size() == 1)
                    fail("']' without '['");
                // A bare ] plays its group once; ]3 plays it three times.
                int n = t.size() > 1 ? number(t.substr(1), 1, 64, "repeat count") : 1;
                // The group is moved out before the pop destroys its entry; back() is then the
                // enclosing level, which receives the copies. With one-row notes, [ C-2 [ E-2 ]2
                // ]3 makes (1 + 2) * 3 = 9 rows.
                cells_t inner = std::move(stack.back());
                stack.pop_back();
                for (int k = 0; k < n; k++)
                    stack.back().insert(stack.back().end(), inner.begin(), inner.end());
            } else if (t[0] == '@') {
                // The switch outlives the bracket it stands in. A group is read only once, so its
                // copies repeat the samples chosen in that reading: from sample A, [ x @B x ]2
                // plays A B A B.
                ctx.sample = sample_id(t.substr(1));
            } else if (t[0] == '|') {
                if (t.size() < 3 || t.back() != '|')
                    fail("step string '" + t + "' must be |...|");
                step_string(t, stack.back(), ctx);
            } else {
                event(t, stack.back(), ctx);
            }
            // Tested after each token, so that nested repeats, which multiply, are stopped long
            // before the 64-row check on the finished phrase.
            if (stack.back().size() > 4096)
                fail("phrase too long");
        }
        if (stack.size() > 1)
            fail("'[' without ']'");
        cells = std::move(stack[0]);
    }

    // ---- patterns ----

    cells_t item_cells(const std::string &item)
    {
        // _16 is sixteen empty rows, with no modifiers or count.
        if (item[0] == '_')
            return cells_t(number(item.substr(1), 1, 64, "rest length"));
        std::string body = item;
        int count = 1;
        // The count is split off before the modifiers: in bass/t12*4 the phrase is transposed
        // once, then repeated four times.
        size_t star = body.rfind('*');
        if (star != std::string::npos) {
            count = number(body.substr(star + 1), 1, 64, "repeat count");
            body = body.substr(0, star);
        }
        std::vector<std::string> parts;
        std::stringstream ss(body);
        std::string part;
        // bass/t12/d2 splits into the phrase name bass and the modifiers t12 and d2.
        while (std::getline(ss, part, '/'))
            parts.push_back(part);
        if (parts.empty() || !phrases.count(parts[0]))
            fail("unknown phrase '" + (parts.empty() ? item : parts[0]) + "'");
        // A copy, so another item can use the same phrase unmodified.
        cells_t cells = phrases[parts[0]].cells;
        // Modifiers work on what the one before left, so their order matters. On a 16-row phrase
        // /r0-8/d2 rotates within the first eight rows, while /d2/r0-8 brings rows 14 and 15 to
        // the front.
        for (size_t k = 1; k < parts.size(); k++) {
            const std::string &m = parts[k];
            if (m.size() < 2)
                fail("bad modifier '/" + m + "' (use /tN /dN /vN /sNAME /rA-B)");
            std::string arg = m.substr(1);
            if (m[0] == 't') {
                // 35 semitones is the whole span from C-1 to B-3, so a larger step could not keep
                // any note in range.
                int tr = number(arg, -35, 35, "transpose");
                for (auto &c : cells)
                    if (c.note >= 0) {
                        c.note += tr;
                        if (c.note < kFirstNote || c.note > kLastNote)
                            fail("transposing " + parts[0] + " by " + arg + " leaves C-1..B-3");
                    }
            } else if (m[0] == 'd') {
                int d = number(arg, 0, 63, "delay");
                // Rows pushed off the end come back at the start: with four rows and /d1, row 3
                // moves to row 0. Phrases are not empty, so the modulo has a length to work with,
                // and a delay beyond it wraps.
                cells_t r(cells.size());
                for (size_t j = 0; j < cells.size(); j++)
                    r[(j + d) % cells.size()] = cells[j];
                cells = r;
            } else if (m[0] == 'v') {
                // Scales rows that have a note. An existing volume is scaled, 48 with /v32 giving
                // 48 * 32 / 64 = 24; a free slot gets the sample's default volume scaled; a row
                // with another effect keeps it and its level. Fractions are dropped.
                int v = number(arg, 0, 64, "volume");
                for (auto &c : cells) {
                    if (c.note < 0)
                        continue;
                    if (c.cmd == 0xC)
                        c.param = c.param * v / 64;
                    else if (!c.has_fx()) {
                        c.cmd = 0xC;
                        // The default volume is that of the sample in the cell now, so /sNAME
                        // before /v scales the new sample's volume, and after it leaves a level
                        // worked out from the old one.
                        c.param = c.sample ? out.samples[c.sample - 1].volume * v / 64 : v;
                    }
                }
            } else if (m[0] == 'r') {
                // The end row is exclusive: /r4-8 keeps rows 4 to 7, and the item is then four
                // rows long for the modifiers and the count that follow.
                size_t dash = arg.find('-');
                if (dash == std::string::npos)
                    fail("bad modifier '/" + m + "' (rows are /rFIRST-END)");
                int from = number(arg.substr(0, dash), 0, 63, "row");
                int to = number(arg.substr(dash + 1), 1, 64, "row");
                if (from >= to || to > static_cast<int>(cells.size()))
                    fail("rows " + arg + " are not inside phrase " + parts[0]);
                cells = cells_t(cells.begin() + from, cells.begin() + to);
            } else if (m[0] == 's') {
                // Rows without a sample stay so; giving them one would turn rests into sample
                // changes.
                int s = sample_id(arg);
                for (auto &c : cells)
                    if (c.sample)
                        c.sample = s;
            } else {
                fail("bad modifier '/" + m + "' (use /tN /dN /vN /sNAME /rA-B)");
            }
        }
        cells_t all;
        for (int k = 0; k < count; k++)
            all.insert(all.end(), cells.begin(), cells.end());
        return all;
    }

    // Starts from an empty pattern or a copy of an earlier one and applies the body lines in
    // order, so a later line can cover what an earlier one put on the same channel.
    void define_pattern(const std::vector<std::string> &words, const std::vector<std::vector<std::string>> &body,
                        const std::vector<int> &body_lines)
    {
        if (words.size() != 2 && !(words.size() == 4 && words[2] == "from"))
            fail("use: pattern NAME [from OTHER]");
        const std::string &name = words[1];
        check_name(name, "pattern");
        if (patterns.count(name))
            fail("pattern " + name + " defined twice");
        channels_fixed = true;
        int ch = out.channels;
        // Row by row, the channels side by side: row r of channel c is at r * ch + c, so with 8
        // channels row 2 of channel 3 is cell 19. song_write depends on this order.
        cells_t pat(kRows * ch);
        if (words.size() == 4) {
            auto it = patterns.find(words[3]);
            if (it == patterns.end())
                fail("unknown pattern " + words[3]);
            // The cells are copied, so the lines below do not change the pattern it came from.
            pat = it->second;
        }
        int head_line = line;
        for (size_t b = 0; b < body.size(); b++) {
            line = body_lines[b];
            const auto &w = body[b];
            // "C:" replaces channel C; "C@R:" lays cells over it from row R on.
            std::string lead = w[0];
            if (lead.back() != ':')
                fail("pattern lines start with 'CHANNEL:' or 'CHANNEL@ROW:'");
            lead.pop_back();
            int row = 0;
            bool overlay = false;
            // 2@16: is channel 2 from row 16 on. Naming a row makes the line an overlay even when
            // the row is 0.
            size_t at = lead.find('@');
            if (at != std::string::npos) {
                row = number(lead.substr(at + 1), 0, 63, "row");
                lead = lead.substr(0, at);
                overlay = true;
            }
            int c = number(lead, 0, ch - 1, "channel");
            cells_t seq;
            for (size_t k = 1; k < w.size(); k++) {
                // A dash adds no rows. Alone on a plain channel line it empties the channel, which
                // is useful in a pattern made with from.
                if (w[k] == "-")
                    continue;
                cells_t part = item_cells(w[k]);
                seq.insert(seq.end(), part.begin(), part.end());
            }
            // The line is expanded and measured before the pattern is touched, so the writes below
            // stay inside its 64 rows.
            if (row + static_cast<int>(seq.size()) > kRows)
                fail("channel " + std::to_string(c) + " has " + std::to_string(row + seq.size()) +
                     " rows, more than 64");
            // The whole channel is cleared even if the new rows are fewer, so nothing of a copied
            // pattern is left below them.
            if (!overlay)
                for (int r = 0; r < kRows; r++)
                    pat[r * ch + c] = {};
            for (size_t r = 0; r < seq.size(); r++) {
                song_cell &dst = pat[(row + r) * ch + c];
                const song_cell &src = seq[r];
                if (!overlay) {
                    dst = src;
                    continue;
                }
                // An overlay merges by halves: note and sample move as one pair, command and
                // parameter as another. An effect-only row thus keeps the note beneath it, and an
                // empty row changes nothing.
                if (src.note >= 0 || src.sample) {
                    dst.note = src.note;
                    dst.sample = src.sample;
                }
                // A volume on a row without a note, such as the C00 of a silence, is carried over
                // as well.
                if (src.has_fx() || (src.cmd == 0xC && src.note < 0)) {
                    dst.cmd = src.cmd;
                    dst.param = src.param;
                }
            }
        }
        line = head_line;
        patterns[name] = pat;
        pattern_defs.push_back(name);
    }

    // ---- recorded samples ----

    // sample NAME wav=FILE [vol=V] [finetune=F] [loop=START-END]: FILE is read
    // relative to the score's folder; the loop is given in sample frames of
    // the file, START and END even (the module counts in 2-byte words), END
    // exclusive (the frame at END - 1 is followed by the one at START).
    song_sample wav_sample(const std::string &name, std::map<std::string, std::string> kv) const
    {
        song_sample sm;
        sm.name = name;
        std::string path = kv["wav"];
        if (path.empty())
            fail("sample " + name + ": wav= needs a file name");
        // For the score songs/a.txt, wav=kick.wav opens songs/kick.wav. A score named without a
        // folder leaves the path relative to the current directory.
        if (path[0] != '/') {
            size_t slash = file.rfind('/');
            if (slash != std::string::npos)
                path = file.substr(0, slash + 1) + path;
        }
        std::vector<int8_t> pcm;
        try {
            pcm = song_wav_read(path);
        } catch (const song_error &e) {
            // The reader does not know the score, so its message is thrown again with the score's
            // file and line in front.
            fail("sample " + name + ": " + e.what());
        }
        // Two silent bytes first (a one-shot sample repeats its first word
        // once it ends), then the sound, made an even number of bytes.
        sm.data.assign(2, 0);
        sm.data.insert(sm.data.end(), pcm.begin(), pcm.end());
        // Module lengths count 2-byte words, so five frames, seven bytes with the lead, are padded
        // to eight.
        if (sm.data.size() & 1)
            sm.data.push_back(0);
        for (auto &[k, v] : kv) {
            if (k == "wav")
                continue;
            if (k == "vol") {
                sm.volume = number(v, 0, 64, "volume");
            } else if (k == "finetune") {
                sm.finetune = number(v, -8, 7, "finetune");
            } else if (k == "loop") {
                size_t dash = v.find('-');
                if (dash == std::string::npos)
                    fail("sample " + name + ": loop=" + v + " is not START-END");
                int a = number(v.substr(0, dash), 0, 131068, "loop start");
                int b = number(v.substr(dash + 1), 0, 131068, "loop end");
                // The lowest bit of a | b is set if either number is odd, so one test covers both.
                if ((a | b) & 1)
                    fail("sample " + name + ": loop=" + v + ": loop points must be even");
                // START below END with both even also means START + 1 is a frame inside the loop,
                // which the two copied bytes below rely on.
                if (b <= a || b > static_cast<int>(pcm.size()))
                    fail("sample " + name + ": loop=" + v + " is not inside the " + std::to_string(pcm.size()) +
                         " frames of " + kv["wav"]);
                // Nothing after the loop is ever heard but the two bytes the
                // mixer reads at its end before jumping back: the loop's first two.
                sm.data.resize(2 + b);
                // For loop=100-400 the data becomes 2 + 400 + 2 = 404 bytes: lead, sound up to
                // END, then frames 100 and 101 again.
                sm.data.push_back(pcm[a]);
                sm.data.push_back(pcm[a + 1]);
                // The two lead bytes push the sound back, so frame 100 is byte 102 of the data;
                // the length, 300 here, is unchanged.
                sm.loop_start = static_cast<uint32_t>(a + 2);
                sm.loop_len = static_cast<uint32_t>(b - a);
            } else {
                fail("sample " + name + ": unknown key " + k + " for a WAV sample (wav vol finetune loop)");
            }
        }
        return sm;
    }

    // ---- the file ----

    static std::vector<std::string> split(const std::string &s)
    {
        std::vector<std::string> w;
        std::istringstream is(s);
        std::string t;
        while (is >> t) {
            if (t[0] == '#')
                break; // a word that starts with # begins a comment (C#2 does not)
            w.push_back(t);
        }
        return w;
    }

    // Reads the statements in order, then settles what needs the whole score: the pattern numbers,
    // the unused patterns and the restart position.
    void run(const std::string &text)
    {
        // The text is cut into lines first, because continuations and bodies move the index ahead
        // inside the loop.
        std::vector<std::string> lines;
        {
            std::string l;
            std::istringstream is(text);
            while (std::getline(is, l)) {
                if (!l.empty() && l.back() == '\r')
                    l.pop_back();
                lines.push_back(l);
            }
        }
        for (size_t i = 0; i < lines.size(); i++) {
            // Set before continuation lines are joined, so a message about a long statement names
            // its first line.
            line = static_cast<int>(i) + 1;
            std::string l = lines[i];
            for (char ch : l)
                if (ch == '\0' || static_cast<unsigned char>(ch) >= 0x80)
                    fail("only plain ASCII text is allowed");
            // A line ending in backslash continues on the next.
            while (!l.empty() && l.back() == '\\' && i + 1 < lines.size()) {
                // The backslash gives way to a space, so the last word of one line and the first
                // of the next stay apart. On the final line of the score it has nothing to join
                // and stays.
                l.pop_back();
                l += " " + lines[++i];
            }
            auto w = split(l);
            if (w.empty())
                continue;
            const std::string &kw = w[0];
            if (kw == "title") {
                // Taken from the raw line and not from the words, which would lose runs of spaces
                // inside the title.
                size_t p = l.find("title") + 5;
                std::string t = l.substr(p);
                t.erase(0, t.find_first_not_of(" \t"));
                while (!t.empty() && (t.back() == ' ' || t.back() == '\t'))
                    t.pop_back();
                if (t.size() > 20)
                    fail("title longer than 20 characters");
                out.title = t;
            } else if (kw == "channels") {
                if (w.size() != 2)
                    fail("use: channels N");
                if (channels_fixed)
                    fail("channels must come before the first pattern");
                out.channels = number(w[1], 2, 32, "channel count");
                if (out.channels % 2)
                    fail("the channel count must be even");
            } else if (kw == "restart") {
                if (w.size() != 2)
                    fail("use: restart N");
                // Only the general range is tested here, since the order may follow later; its
                // length is checked at the end.
                out.restart = number(w[1], 0, 127, "restart position");
            } else if (kw == "sample") {
                if (w.size() < 2)
                    fail("sample needs a name");
                check_name(w[1], "sample");
                if (sample_ids.count(w[1]))
                    fail("sample " + w[1] + " defined twice");
                if (out.samples.size() >= 31)
                    fail("more than 31 samples");
                auto kv = keyvals(w, 2, *this);
                if (kv.count("like")) {
                    // The same sound at another default volume: an echo needs no
                    // volume command in its cells, which keeps them free for effects.
                    song_sample copy = out.samples[sample_id(kv["like"]) - 1];
                    // The copy holds its own sound data, so it takes a sample number and its bytes
                    // a second time in the module.
                    copy.name = w[1];
                    if (kv.size() != 2 || !kv.count("vol"))
                        fail("sample " + w[1] + ": like= takes vol= and nothing else");
                    copy.volume = number(kv["vol"], 0, 64, "volume");
                    out.samples.push_back(copy);
                } else if (kv.count("wav")) {
                    out.samples.push_back(wav_sample(w[1], kv));
                } else {
                    try {
                        // The synthesiser's errors carry no position; fail() adds the file and
                        // line.
                        out.samples.push_back(song_synth(w[1], kv));
                    } catch (const song_error &e) {
                        fail(e.what());
                    }
                }
                // 131070 bytes are 65535 words, the most the 16-bit length field of a sample
                // header can hold. The limit covers copied, recorded and synthesised samples
                // alike.
                if (out.samples.back().data.size() > 131070)
                    fail("sample " + w[1] + " is longer than 131070 bytes");
                // Registered after the push, so the size is the sample's number counted from 1,
                // and a sample cannot name itself in like=.
                sample_ids[w[1]] = static_cast<int>(out.samples.size());
            } else if (kw == "phrase" || kw == "pattern") {
                int head = line;
                std::vector<std::vector<std::string>> body;
                std::vector<int> body_lines;
                bool closed = false;
                // The body is only collected here and compiled after its end is found, so a
                // missing end is reported at the heading before any fault inside.
                while (++i < lines.size()) {
                    auto bw = split(lines[i]);
                    if (bw.empty())
                        continue;
                    // The word has to stand alone on its line; with anything after it but a
                    // comment, the line belongs to the body.
                    if (bw[0] == "end" && bw.size() == 1) {
                        closed = true;
                        break;
                    }
                    body.push_back(bw);
                    body_lines.push_back(static_cast<int>(i) + 1);
                }
                if (!closed)
                    fail(kw + " without 'end'");
                int end_line = static_cast<int>(i) + 1;
                line = head;
                if (kw == "phrase")
                    define_phrase(w, body, body_lines);
                else
                    define_pattern(w, body, body_lines);
                line = end_line;
            } else if (kw == "order") {
                // Several order lines simply add up. Each name is checked at its own line, so the
                // lookup by name further down finds every pattern.
                for (size_t k = 1; k < w.size(); k++) {
                    if (!patterns.count(w[k]))
                        fail("unknown pattern " + w[k]);
                    order_names.push_back(w[k]);
                }
            } else {
                fail("unknown statement '" + kw + "' (title channels restart sample phrase pattern order)");
            }
        }
        if (order_names.empty())
            fail("no order: the song has no positions");
        if (order_names.size() > 128)
            fail("more than 128 positions");
        // Patterns are numbered in order of first use.
        std::map<std::string, int> num;
        // The order intro verse intro chorus becomes 0 1 0 2: a pattern used again keeps its
        // number and is stored once.
        for (const auto &n : order_names) {
            if (!num.count(n)) {
                num[n] = static_cast<int>(out.patterns.size());
                out.patterns.push_back(patterns[n]);
                out.pattern_names.push_back(n);
            }
            out.order.push_back(num[n]);
        }
        if (out.patterns.size() > 128)
            fail("more than 128 patterns");
        for (const auto &n : pattern_defs)
            if (!num.count(n))
                out.warnings.push_back("pattern " + n + " is not in the order and is left out");
        // Positions count from 0, so an order of four allows restart 0 to 3.
        if (out.restart >= static_cast<int>(out.order.size()))
            fail("restart position " + std::to_string(out.restart) + " is beyond the order");
    }
};

} // namespace

// Gives the index into the player's period table, or -1 for anything that is not such a note: F#2
// is 24 + 12 + 6 = 42. Letters are upper case, and naturals need the dash.
int song_note_index(const std::string &s)
{
    static const char *names[12] = {"C-", "C#", "D-", "D#", "E-", "F-", "F#", "G-", "G#", "A-", "A#", "B-"};
    if (s.size() != 3 || s[2] < '1' || s[2] > '3')
        return -1;
    for (int i = 0; i < 12; i++)
        if (s.compare(0, 2, names[i]) == 0)
            return kFirstNote + (s[2] - '1') * 12 + i;
    return -1;
}

// Out of range gives 0, which in a module cell means no note.
int song_period(int note)
{
    if (note < kFirstNote || note > kLastNote)
        return 0;
    return pt_periodtable[0][note]; // the player's own periods, finetune 0
}

// The result has to be four characters for the fixed field in the header: 8 gives 8CHN, and 16
// drops the N to give 16CH.
std::string song_signature(int channels)
{
    if (channels == 4)
        return "M.K.";
    if (channels < 10)
        return std::to_string(channels) + "CHN";
    return std::to_string(channels) + "CH";
}

song song_compile(const std::string &text, const std::string &file)
{
    parser p;
    p.file = file;
    p.run(text);
    return p.out;
}

// Lays the module out as header, patterns, then sample data. It checks little itself and relies on
// the limits the parser enforced: even sample lengths, at most 128 positions and 31 samples.
std::vector<uint8_t> song_write(const song &s)
{
    // 20 title bytes, 31 headers of 30, two bytes for length and restart, 128 order entries and 4
    // for the signature make 1084. Zero filling leaves short texts and unused entries blank.
    std::vector<uint8_t> m(1084, 0);
    // Module words are stored high byte first: 300 becomes 01 2C.
    auto put16 = [&m](size_t at, uint32_t v) {
        m[at] = static_cast<uint8_t>(v >> 8);
        m[at + 1] = static_cast<uint8_t>(v);
    };
    std::copy(s.title.begin(), s.title.begin() + std::min<size_t>(20, s.title.size()), m.begin());
    for (size_t i = 0; i < s.samples.size() && i < 31; i++) {
        const song_sample &sm = s.samples[i];
        // Headers follow the title: sample 1 at byte 20, sample 2 at 50.
        size_t at = 20 + i * 30;
        std::copy(sm.name.begin(), sm.name.begin() + std::min<size_t>(22, sm.name.size()), m.begin() + at);
        put16(at + 22, static_cast<uint32_t>(sm.data.size() / 2));
        // A signed value in four bits: -1 is stored as 15 and -8 as 8.
        m[at + 24] = static_cast<uint8_t>(sm.finetune & 15);
        m[at + 25] = static_cast<uint8_t>(sm.volume);
        if (sm.loop_len > 0) {
            // Loop start and length are in words like the sample length, so an odd byte value
            // would lose its last byte here.
            put16(at + 26, sm.loop_start / 2);
            put16(at + 28, sm.loop_len / 2);
        } else {
            put16(at + 28, 1); // one word: not looped
        }
    }
    // Unused slots get the same one-word loop length as samples that do not loop.
    for (size_t i = s.samples.size(); i < 31; i++)
        put16(20 + i * 30 + 28, 1);
    m[950] = static_cast<uint8_t>(s.order.size());
    m[951] = static_cast<uint8_t>(s.restart);
    for (size_t i = 0; i < s.order.size(); i++)
        m[952 + i] = static_cast<uint8_t>(s.order[i]);
    std::string sig = song_signature(s.channels);
    std::copy(sig.begin(), sig.end(), m.begin() + 1080);
    for (const auto &pat : s.patterns)
        for (const song_cell &c : pat) {
            // The period is split around the sample number. Sample 17 (0x11) with period 0x1AC and
            // effect A04 is written as 11 AC 1A 04: high sample digit and high period digit, low
            // period byte, low sample digit and command, parameter.
            int period = c.note >= 0 ? song_period(c.note) : 0;
            m.push_back(static_cast<uint8_t>((c.sample & 0xF0) | (period >> 8)));
            m.push_back(static_cast<uint8_t>(period & 0xFF));
            m.push_back(static_cast<uint8_t>(((c.sample & 0x0F) << 4) | (c.cmd & 0x0F)));
            m.push_back(static_cast<uint8_t>(c.param));
        }
    // Sound data follows in slot order with nothing between; a loader finds each sample by adding
    // up the header lengths, so these sizes have to match them.
    for (const auto &sm : s.samples)
        for (int8_t b : sm.data)
            m.push_back(static_cast<uint8_t>(b));
    return m;
}
