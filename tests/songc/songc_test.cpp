// Song compiler: score syntax to cells, module bytes, synthesis invariants, errors.
#include "song.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

namespace {

const std::string kSamples =
    "sample drum kind=kick len=0.05 vol=40\n"
    "sample tone kind=tone wave=saw cycle=32 cycles=4 vol=50\n";

// Compiles a one-pattern song whose channel 0 holds `items` and whose phrases are `phrases`.
song compile_one(const std::string &phrases, const std::string &items)
{
    return song_compile("channels 4\n" + kSamples + phrases + "pattern p\n  0: " + items + "\nend\norder p\n",
                        "t.score");
}

const song_cell &cell(const song &s, int row, int ch = 0)
{
    return s.patterns.at(0).at(row * s.channels + ch);
}

TEST(SongNotes, NamesAndPeriods)
{
    struct {
        const char *name;
        int index;
        int period;
    } cases[] = {
        {"C-1", 24, 856}, {"C#1", 25, 808}, {"A-1", 33, 508}, {"C-2", 36, 428},
        {"B-2", 47, 226}, {"C-3", 48, 214}, {"B-3", 59, 113},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(song_note_index(c.name), c.index) << c.name;
        EXPECT_EQ(song_period(c.index), c.period) << c.name;
    }
    // Outside the three octaves every player agrees on, or not a note at all.
    for (const char *bad : {"C-0", "C-4", "H-2", "c-2", "C--", "C-2x", "", "Db2"})
        EXPECT_EQ(song_note_index(bad), -1) << bad;
}

TEST(SongPhrases, TokensBecomeCells)
{
    // Sticky durations, first-row and every-row effects, volume, rest, silence, repeats.
    song s = compile_one("phrase a inst=tone\n  C-2:2+F06 ~:2*A02 E-2:3*437 G-2:1v20 = [ A-2:1+E93 ]2 @drum C-3\nend\n",
                         "a");
    ASSERT_EQ(s.patterns.size(), 1u);
    struct {
        int row, sample, note, cmd, param;
    } want[] = {
        {0, 2, 36, 0xF, 0x06}, {1, 0, -1, 0, 0},      {2, 0, -1, 0xA, 0x02},  {3, 0, -1, 0xA, 0x02},
        {4, 2, 40, 0x4, 0x37}, {5, 0, -1, 0x4, 0x37}, {6, 0, -1, 0x4, 0x37},  {7, 2, 43, 0xC, 20},
        {8, 0, -1, 0xC, 0},    {9, 2, 45, 0xE, 0x93}, {10, 2, 45, 0xE, 0x93}, {11, 1, 48, 0, 0},
        {12, 0, -1, 0, 0},
    };
    for (const auto &w : want) {
        const song_cell &c = cell(s, w.row);
        EXPECT_EQ(c.sample, w.sample) << "row " << w.row;
        EXPECT_EQ(c.note, w.note) << "row " << w.row;
        EXPECT_EQ(c.cmd, w.cmd) << "row " << w.row;
        EXPECT_EQ(c.param, w.param) << "row " << w.row;
    }
}

TEST(SongPhrases, StepStrings)
{
    song s = compile_one("phrase d inst=drum note=C-3 ghost=9 vol=33\n  |x.oXr=R|\nend\n", "d");
    EXPECT_EQ(cell(s, 0).note, 48);
    EXPECT_EQ(cell(s, 0).param, 33); // vol= on every plain hit
    EXPECT_EQ(cell(s, 1).note, -1);
    EXPECT_EQ(cell(s, 2).param, 9);
    EXPECT_EQ(cell(s, 3).param, 64);
    EXPECT_EQ(cell(s, 4).cmd, 0xE);
    EXPECT_EQ(cell(s, 4).param, 0x93);
    EXPECT_EQ(cell(s, 5).note, -1);
    EXPECT_EQ(cell(s, 5).cmd, 0xC);
    EXPECT_EQ(cell(s, 6).param, 0x92);
    EXPECT_EQ(cell(s, 7).note, -1);
}

TEST(SongPatterns, ItemModifiers)
{
    const std::string ph = "phrase m inst=tone\n  C-2:1 D-2:1+C10 E-2:1+437 .:1\nend\n";
    // transpose, rotate, volume scale (default volume 50 and existing Cxx), sample swap, rows, repeat, rest
    song s = compile_one(ph, "m/t+2 m/d1 m/v32 m/sdrum m/r1-3*2 _2 m");
    int notes[] = {38, 40, 42, -1, -1, 36, 38, 40, 36, 38, 40, -1, 36, 38, 40, -1, 38, 40, 38, 40, -1, -1, 36};
    for (int r = 0; r < 23; r++)
        EXPECT_EQ(cell(s, r).note, notes[r]) << "row " << r;
    EXPECT_EQ(cell(s, 8).cmd, 0xC);
    EXPECT_EQ(cell(s, 8).param, 25); // 50 * 32 / 64
    EXPECT_EQ(cell(s, 9).param, 8);  // C10 scaled
    EXPECT_EQ(cell(s, 10).cmd, 4);   // an effect is kept, no volume added
    EXPECT_EQ(cell(s, 12).sample, 1);
    EXPECT_EQ(cell(s, 64 - 1).note, -1);
}

TEST(SongPatterns, CopiesAndOverlays)
{
    song s = song_compile("channels 4\n" + kSamples +
                              "phrase a inst=tone\n  C-2:4\nend\nphrase b inst=drum\n  C-3:1 ~:1+D00\nend\n"
                              "pattern p\n  0: a*16\n  1: a\nend\n"
                              "pattern q from p\n  1: -\n  0@2: b\nend\norder q p q\n",
                          "t.score");
    ASSERT_EQ(s.patterns.size(), 2u); // numbered by first use: q is 0, p is 1
    EXPECT_EQ(s.order, (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(s.pattern_names[0], "q");
    const auto &q = s.patterns[0];
    EXPECT_EQ(q[0 * 4 + 0].note, 36);
    EXPECT_EQ(q[2 * 4 + 0].note, 48); // overlaid note
    EXPECT_EQ(q[3 * 4 + 0].cmd, 0xD); // overlaid effect on an empty row
    EXPECT_EQ(q[4 * 4 + 0].note, 36); // the rest of the copy stays
    EXPECT_EQ(q[0 * 4 + 1].note, -1); // channel 1 replaced by nothing
    EXPECT_EQ(s.patterns[1][0 * 4 + 1].note, 36);
}

TEST(SongErrors, ClearMessagesWithLines)
{
    struct {
        std::string score;
        std::string message;
    } cases[] = {
        {"bogus 1\n", "t.score:1: unknown statement 'bogus'"},
        {"sample a kind=kick lenn=3\n", "t.score:1: sample a: unknown parameter lenn"},
        {"sample a kind=tone cycle=3 cycles=3\n", "t.score:1: sample a: cycle x cycles must be even"},
        {"sample a kind=kick vol=65\n", "vol=65 is outside 0..64"},
        {kSamples + "phrase p inst=tone\n  C-4\nend\n", "t.score:4: 'C-4' is not a note from C-1 to B-3"},
        {kSamples + "phrase p inst=tone len=4\n  C-2:3\n  D-2:2\nend\n",
         "t.score:3: phrase p has 5 rows, more than len=4"},
        {kSamples + "phrase p inst=tone\n  C-2+4\nend\n", "t.score:4: effect '4' must be three hex digits"},
        {kSamples + "phrase p\n  C-2\nend\n", "note before any sample was chosen"},
        {kSamples + "phrase p inst=tone\n  [ C-2\nend\n", "'[' without ']'"},
        {kSamples + "phrase p inst=tone\n  C-2\n", "t.score:3: phrase without 'end'"},
        {kSamples + "phrase p inst=tone\n  C-2:40\nend\npattern q\n  0: p p\nend\n",
         "t.score:7: channel 0 has 80 rows"},
        {kSamples + "phrase p inst=tone\n  B-3\nend\npattern q\n  0: p/t+1\nend\n", "leaves C-1..B-3"},
        {kSamples + "pattern q\n  9: -\nend\n", "channel 9 is outside 0..7"},
        {"order nope\n", "unknown pattern nope"},
        {"title x\n", "no order"},
        {kSamples + "phrase p inst=tone\n  C-2\nend\npattern q\n  0: p\nend\norder q\nrestart 1\n",
         "restart position 1 is beyond the order"},
    };
    for (const auto &c : cases) {
        try {
            song_compile(c.score, "t.score");
            ADD_FAILURE() << "accepted: " << c.score;
        } catch (const song_error &e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << "got: " << e.what() << "\nwanted: " << c.message;
        }
    }
}

TEST(SongWrite, ModuleLayout)
{
    song s = song_compile("title hello\nchannels 8\nrestart 1\n" + kSamples +
                              "phrase a inst=tone\n  A#2+C20\nend\nphrase b inst=drum\n  C-3\nend\n"
                              "pattern p\n  7: a\nend\npattern q\n  0: b\nend\norder p q q\n",
                          "t.score");
    std::vector<uint8_t> m = song_write(s);
    const song_sample &drum = s.samples[0], &tone = s.samples[1];
    ASSERT_EQ(m.size(), 1084u + 2 * 8 * 256 + drum.data.size() + tone.data.size());
    EXPECT_EQ(std::string(m.begin(), m.begin() + 5), "hello");
    EXPECT_EQ(std::string(m.begin() + 1080, m.begin() + 1084), "8CHN");
    EXPECT_EQ(m[950], 3); // song length
    EXPECT_EQ(m[951], 1); // restart
    EXPECT_EQ(m[952], 0);
    EXPECT_EQ(m[953], 1);
    EXPECT_EQ(m[954], 1);
    // sample 1 (one-shot): length in words, volume, no loop (one word)
    EXPECT_EQ(m[20 + 22] * 256 + m[20 + 23], static_cast<int>(drum.data.size() / 2));
    EXPECT_EQ(m[20 + 25], 40);
    EXPECT_EQ(m[20 + 26] * 256 + m[20 + 27], 0);
    EXPECT_EQ(m[20 + 28] * 256 + m[20 + 29], 1);
    // sample 2 (looped): loop in words
    EXPECT_EQ(m[50 + 26] * 256 + m[50 + 27], static_cast<int>(tone.loop_start / 2));
    EXPECT_EQ(m[50 + 28] * 256 + m[50 + 29], static_cast<int>(tone.loop_len / 2));
    // pattern 0, row 0, channel 7: sample 2, A#2 = period 240, C20
    const uint8_t *c = &m[1084 + 7 * 4];
    EXPECT_EQ(c[0], 0x00);
    EXPECT_EQ(c[1], 240);
    EXPECT_EQ(c[2], 0x2C);
    EXPECT_EQ(c[3], 0x20);
    // sample data follows the patterns, sample 1 first
    EXPECT_EQ(static_cast<int8_t>(m[1084 + 4096 + 10]), drum.data[10]);
    EXPECT_EQ(song_signature(4), "M.K.");
    EXPECT_EQ(song_signature(6), "6CHN");
    EXPECT_EQ(song_signature(16), "16CH");
}

TEST(SongSynth, LoopsAreSeamlessAndStartSilent)
{
    // The mixer plays the byte at the loop end before jumping back to loop start + 1,
    // so the two bytes after the loop must repeat the first two of it.
    const std::map<std::string, std::string> kinds[] = {
        {{"kind", "tone"}, {"wave", "saw"}, {"cycle", "64"}, {"cycles", "3"}},
        {{"kind", "tone"},
         {"wave", "pulse"},
         {"cycle", "32"},
         {"cycles", "80"},
         {"chord", "10:12:15"},
         {"voices", "3"},
         {"attack", "0.05"},
         {"punch", "2"},
         {"abright", "20"},
         {"bright", "3"}},
        {{"kind", "tone"}, {"wave", "square"}, {"cycle", "128"}, {"cycles", "2"}, {"sub", "1"}},
    };
    for (const auto &p : kinds) {
        song_sample s = song_synth("x", p);
        ASSERT_GT(s.loop_len, 0u);
        ASSERT_EQ(s.data.size(), s.loop_start + s.loop_len + 2);
        EXPECT_EQ(s.data.size() % 2, 0u);
        EXPECT_EQ(s.loop_start % 2, 0u);
        EXPECT_EQ(s.data[0], 0);
        EXPECT_EQ(s.data[1], 0);
        EXPECT_EQ(s.data[s.loop_start + s.loop_len], s.data[s.loop_start]);
        EXPECT_EQ(s.data[s.loop_start + s.loop_len + 1], s.data[s.loop_start + 1]);
        int peak = 0;
        for (int8_t b : s.data)
            peak = std::max(peak, std::abs(static_cast<int>(b)));
        EXPECT_EQ(peak, 127);
    }
}

TEST(SongSynth, EverySoundFadesInFromZero)
{
    // The mixer has no volume ramps: a sound that starts with a jump clicks.
    // The first bytes after the two zero bytes rise gently, looped or not.
    const std::map<std::string, std::string> kinds[] = {
        {{"kind", "kick"}},
        {{"kind", "snare"}},
        {{"kind", "hat"}, {"fade", "0.006"}},
        {{"kind", "clap"}},
        {{"kind", "sweep"}, {"attack", "0"}},
        {{"kind", "tone"}, {"wave", "saw"}, {"cycle", "32"}, {"cycles", "4"}},
        {{"kind", "tone"}, {"wave", "square"}, {"cycle", "32"}, {"oneshot", "1"}},
    };
    for (const auto &p : kinds) {
        song_sample s = song_synth("x", p);
        SCOPED_TRACE(p.at("kind"));
        for (size_t i = 2; i < 5; i++)
            EXPECT_LE(std::abs(static_cast<int>(s.data[i])), 12) << "byte " << i;
    }
    // Without the fade the same tone starts with a jump.
    song_sample hard =
        song_synth("x", {{"kind", "tone"}, {"wave", "saw"}, {"cycle", "32"}, {"cycles", "4"}, {"fade", "0"}});
    int first = 0;
    for (size_t i = 2; i < 5; i++)
        first = std::max(first, std::abs(static_cast<int>(hard.data[i])));
    EXPECT_GT(first, 12);
}

TEST(SongSynth, OneShotsEndSilentAndAreDeterministic)
{
    for (const char *kind : {"kick", "snare", "hat", "clap", "sweep"}) {
        std::map<std::string, std::string> p{{"kind", kind}, {"len", "0.2"}};
        song_sample a = song_synth("a", p), b = song_synth("a", p);
        EXPECT_EQ(a.data, b.data) << kind;
        EXPECT_EQ(a.loop_len, 0u) << kind;
        EXPECT_EQ(a.data[0], 0) << kind;
        EXPECT_EQ(a.data.back(), 0) << kind; // faded out: no click at the end
        EXPECT_EQ(a.data.size() % 2, 0u) << kind;
        p["seed"] = "7";
        if (std::string(kind) != "kick") { // noise-based: another seed, other bytes
            EXPECT_NE(song_synth("a", p).data, a.data) << kind;
        }
    }
}

} // namespace

namespace {

TEST(SongTimeline, FollowsSpeedLoopsDelaysAndBreaks)
{
    // Position 0: speed 3 from row 0, rows 4-5 played twice (E60/E61), row 10
    // held for one more row (EE1); 64 + 2 + 1 rows at speed 3.
    // Position 1: breaks after row 0 into row 32 of position 2.
    // Position 2: rows 32-63 at speed 3. Then the song wraps.
    song s = song_compile("channels 4\n" + std::string("sample t kind=tone cycle=32 cycles=2\n") +
                              "phrase a len=64\n  ~+F03 .:3 ~:1+E60 ~:1+E61 .:4 ~:1+EE1 .:53\nend\n"
                              "phrase b len=64\n  ~+D32 .:63\nend\n"
                              "pattern p\n  0: a\nend\npattern q\n  1: b\nend\npattern r\n  2: -\nend\n"
                              "order p q r\n",
                          "t.score");
    // Played by the demo's player; the ticks in seconds at 50 ticks a second.
    song_times played = song_play(song_write(s), 100000);
    std::vector<double> t;
    for (const song_start &st : played.starts)
        t.push_back(st.tick / 50.0);
    t.push_back(played.end / 50.0);
    ASSERT_EQ(t.size(), 4u);
    EXPECT_DOUBLE_EQ(t[0], 0.0);
    EXPECT_DOUBLE_EQ(t[1], 67 * 3 / 50.0);
    EXPECT_DOUBLE_EQ(t[2], 68 * 3 / 50.0);
    EXPECT_DOUBLE_EQ(t[3], (68 + 32) * 3 / 50.0);
}

TEST(SongTimeline, ASongThatNeverComesBackStopsAtTheLimit)
{
    // F00 holds the song on its first row for ever.
    song s = song_compile("channels 4\nphrase a len=64\n  ~+F00\nend\npattern p\n  0: a\nend\norder p p\n", "t.score");
    song_times played = song_play(song_write(s), 1000);
    ASSERT_EQ(played.starts.size(), 1u);
    EXPECT_EQ(played.starts[0].position, 0);
    EXPECT_EQ(played.end, -1);
}

TEST(SongWarnings, CommandsThePlayerIgnoresAreNamedOnceAKindAndKept)
{
    // Tempo, panning (mono mix), filter and invert loop: one warning a kind at
    // its first line; speeds (F06, F1F) are played and get none.
    song s = song_compile(
        "channels 4\nsample t kind=tone cycle=32 cycles=2\n"
        "phrase a inst=t\n  C-2+F80 C-2+F96 ~+801 ~+E01\n  ~+EF1 ~+E85 ~+F06 ~+F1F\nend\n"
        "pattern p\n  0: a\nend\norder p\n",
        "t.score");
    const char *want[] = {"t.score:4: F80 sets the tempo, which the player ignores",
                          "t.score:4: 801 sets the panning, which changes nothing", "t.score:4: E01 (filter)",
                          "t.score:5: EF1 (invert loop)"};
    ASSERT_EQ(s.warnings.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); i++)
        EXPECT_EQ(s.warnings[i].rfind(want[i], 0), 0u) << s.warnings[i];
    // The module keeps them.
    const song_cell &first = s.patterns.at(0).at(0);
    EXPECT_EQ(first.cmd, 0xF);
    EXPECT_EQ(first.param, 0x80);
}

TEST(SongSamples, LikeCopiesTheSoundWithAnotherVolume)
{
    song s = song_compile(
        "sample a kind=hat len=0.02 vol=40\nsample b like=a vol=10\n"
        "phrase p inst=b\n  C-2\nend\npattern q\n  0: p\nend\norder q\n",
        "t.score");
    ASSERT_EQ(s.samples.size(), 2u);
    EXPECT_EQ(s.samples[1].data, s.samples[0].data);
    EXPECT_EQ(s.samples[1].volume, 10);
    EXPECT_EQ(s.samples[1].name, "b");
    for (const char *bad : {"sample b like=zz vol=1\n", "sample b like=a\n", "sample b like=a vol=3 len=2\n"})
        EXPECT_THROW(song_compile(std::string("sample a kind=hat len=0.02\n") + bad, "t.score"), song_error) << bad;
}

// A WAV file: RIFF header, a fmt chunk (format, channels, bits) and a data chunk
// whose declared length may differ from the bytes that follow (truncation).
std::string wav_bytes(int format, int channels, int bits, const std::string &pcm, long declared = -1)
{
    auto le = [](uint32_t v, int n) {
        std::string s;
        for (int i = 0; i < n; i++)
            s += static_cast<char>(v >> (8 * i));
        return s;
    };
    std::string fmt = le(format, 2) + le(channels, 2) + le(22050, 4) + le(22050 * channels * bits / 8, 4) +
                      le(channels * bits / 8, 2) + le(bits, 2);
    std::string body =
        "WAVE" + std::string("fmt ") + le(16, 4) + fmt + "data" + le(declared < 0 ? pcm.size() : declared, 4) + pcm;
    return "RIFF" + le(body.size(), 4) + body;
}

std::string pcm16(std::initializer_list<int> v)
{
    std::string s;
    for (int x : v) {
        s += static_cast<char>(x & 255);
        s += static_cast<char>((x >> 8) & 255);
    }
    return s;
}

// A folder of its own for each test and process, so that tests run in
// parallel (or by two builds at once) never share one.
struct wav_dir {
    std::filesystem::path dir =
        std::filesystem::path(::testing::TempDir()) / ("songc_wav_" + std::to_string(getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    wav_dir() { std::filesystem::create_directories(dir / "samples"); }
    ~wav_dir() { std::filesystem::remove_all(dir); }
    void put(const std::string &name, const std::string &bytes) const
    {
        std::ofstream(dir / "samples" / name, std::ios::binary) << bytes;
    }
    // Compiles a score placed in `dir`, whose samples are read from dir/samples.
    song compile(const std::string &sample_line) const
    {
        return song_compile(sample_line + "\nphrase p inst=s\n  C-2\nend\npattern q\n  0: p\nend\norder q\n",
                            (dir / "t.score").string());
    }
};

TEST(SongWav, RecordedSamplesBecomeModuleSamples)
{
    wav_dir d;
    // 16 bits: rounded to 8, two silent bytes first; the loop in frames of the file.
    d.put("a.wav", wav_bytes(1, 1, 16, pcm16({0, 256, -256, 32767, -32768, 1000, -1000, 640, 0})));
    song s = d.compile("sample s wav=samples/a.wav vol=40 finetune=-3 loop=2-6");
    const song_sample &a = s.samples.at(0);
    // Up to the loop end, then the loop's first two bytes again (the mixer reads them at the end).
    EXPECT_EQ(a.data, (std::vector<int8_t>{0, 0, 0, 1, -1, 127, -128, 4, -1, 127}));
    EXPECT_EQ(a.loop_start, 4u);
    EXPECT_EQ(a.loop_len, 4u);
    EXPECT_EQ(a.volume, 40);
    std::vector<uint8_t> m = song_write(s);
    EXPECT_EQ(m[20 + 24], 13);                   // finetune -3 as a signed nibble
    EXPECT_EQ(m[20 + 26] * 256 + m[20 + 27], 2); // loop start in words
    EXPECT_EQ(m[20 + 28] * 256 + m[20 + 29], 2); // loop length in words

    // 8 and 24 bits, no loop: padded to an even length, one-shot.
    d.put("b.wav", wav_bytes(1, 1, 8, std::string("\x80\xff\x00", 3)));
    const song_sample b = d.compile("sample s wav=samples/b.wav").samples.at(0);
    EXPECT_EQ(b.data, (std::vector<int8_t>{0, 0, 0, 127, -128, 0}));
    EXPECT_EQ(b.loop_len, 0u);
    EXPECT_EQ(b.volume, 64);
    d.put("c.wav", wav_bytes(1, 1, 24, std::string("\x00\x00\x40\x00\x00\xc0", 6)));
    EXPECT_EQ(d.compile("sample s wav=samples/c.wav").samples.at(0).data, (std::vector<int8_t>{0, 0, 64, -64}));
}

TEST(SongWav, BadFilesAndLoopsAreNamed)
{
    wav_dir d;
    const std::string good = wav_bytes(1, 1, 16, pcm16({0, 1, 2, 3, 4, 5}));
    d.put("good.wav", good);
    d.put("short.wav", wav_bytes(1, 1, 16, pcm16({0, 1, 2, 3}), 100));
    d.put("cut.wav", good.substr(0, 20));
    d.put("odd.wav", wav_bytes(1, 1, 16, pcm16({0, 1}).substr(0, 3)));
    d.put("float.wav", wav_bytes(3, 1, 32, std::string(8, '\0')));
    d.put("stereo.wav", wav_bytes(1, 2, 16, pcm16({0, 0})));
    d.put("12bit.wav", wav_bytes(1, 1, 12, pcm16({0, 0})));
    d.put("empty.wav", wav_bytes(1, 1, 16, ""));
    d.put("text.wav", "hello, this is not a sound file at all");
    d.put("nodata.wav", good.substr(0, 36));
    // A Sun .au file, 8-bit linear mono: a sound libsndfile reads, but no WAV.
    d.put("au.wav", std::string(".snd\0\0\0\x18\0\0\0\x04\0\0\0\x02\0\0\x56\x22\0\0\0\x01\x10\x20\x30\x40", 28));
    struct {
        std::string sample, message;
    } cases[] = {
        {"wav=samples/none.wav", "sample s: " + (d.dir / "samples/none.wav").string() + ": cannot open"},
        {"wav=samples/short.wav", "short.wav: truncated"},
        {"wav=samples/cut.wav", "cut.wav: truncated"},
        {"wav=samples/odd.wav", "odd.wav: truncated: the data chunk ends inside a sample"},
        {"wav=samples/float.wav", "float.wav: not integer PCM (format 3)"},
        {"wav=samples/stereo.wav", "stereo.wav: 2 channels: a sample must be mono"},
        {"wav=samples/12bit.wav", "12bit.wav: 12-bit samples"},
        {"wav=samples/empty.wav", "empty.wav: no sound in it"},
        {"wav=samples/text.wav", "text.wav: not a RIFF WAVE file"},
        {"wav=samples/nodata.wav", "nodata.wav: no data chunk"},
        {"wav=samples/au.wav", "au.wav: not a RIFF WAVE file"},
        {"wav=samples/good.wav loop=1-4", "loop=1-4: loop points must be even"},
        {"wav=samples/good.wav loop=4-8", "loop=4-8 is not inside the 6 frames of samples/good.wav"},
        {"wav=samples/good.wav loop=4-4", "loop=4-4 is not inside"},
        {"wav=samples/good.wav loop=4", "loop=4 is not START-END"},
        {"wav=samples/good.wav finetune=8", "finetune 8 is outside -8..7"},
        {"wav=samples/good.wav len=3", "unknown key len for a WAV sample"},
        {"wav=", "wav= needs a file name"},
    };
    for (const auto &c : cases) {
        try {
            d.compile("sample s " + c.sample);
            ADD_FAILURE() << "accepted: " << c.sample;
        } catch (const song_error &e) {
            std::string got = e.what();
            EXPECT_EQ(got.rfind((d.dir / "t.score").string() + ":1: ", 0), 0u) << got;
            EXPECT_NE(got.find(c.message), std::string::npos) << "got: " << got << "\nwanted: " << c.message;
        }
    }
}

} // namespace
