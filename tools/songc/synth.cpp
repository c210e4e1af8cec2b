// Instrument synthesis: drums, noise effects and additive tones into 8-bit samples.
#include "song.h"

#include "music/mix.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr double kPi = 3.14159265358979323846;
// The mixer's clock: a sample played at period P runs at kClock / P bytes per
// second, so a sample made for a note sounds at its pitch in the demo.
constexpr double kClock = MIX_CLOCK;

using params_t = std::map<std::string, std::string>;

// Xorshift generator, so one seed gives one repeatable sequence. The state must start nonzero,
// because shifts and XORs of zero stay zero and the noise would be a constant -1. noise() keeps
// the top 24 bits: 0 gives -1, and 16777215 gives just under 1.
struct rng {
    uint32_t s;
    uint32_t next()
    {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return s;
    }
    // Uniform in [-1, 1).
    double noise() { return static_cast<double>(next() >> 8) / 8388608.0 - 1.0; }
};

// Second-order filter (the usual cookbook forms), run sample by sample.
struct biquad {
    // The default coefficients pass the input through unchanged. x1, x2, y1 and y2 hold the last
    // two inputs and outputs, and set() leaves them alone, so a running filter can be retuned
    // without losing its history.
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void set(const std::string &type, double freq, double q, double sr)
    {
        // Keeps the cutoff below half the sample rate, so that w stays under pi and sin(w) stays
        // positive. A score may ask for up to 20000 Hz whatever rate the sample is made at.
        freq = std::clamp(freq, 10.0, sr * 0.49);
        double w = 2 * kPi * freq / sr, c = std::cos(w), al = std::sin(w) / (2 * q);
        double n0, n1, n2;
        if (type == "lp") {
            n0 = (1 - c) / 2;
            n1 = 1 - c;
            n2 = (1 - c) / 2;
        } else if (type == "hp") {
            n0 = (1 + c) / 2;
            n1 = -(1 + c);
            n2 = (1 + c) / 2;
        } else { // band-pass, 0 dB peak
            n0 = al;
            n1 = 0;
            n2 = -al;
        }
        // Dividing everything by d0 makes the coefficient of the current output 1, so run() needs
        // no division per sample.
        double d0 = 1 + al;
        b0 = n0 / d0;
        b1 = n1 / d0;
        b2 = n2 / d0;
        a1 = -2 * c / d0;
        a2 = (1 - al) / d0;
    }
    double run(double x)
    {
        double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        // The older value must be moved before the newer one overwrites it, for inputs and outputs
        // alike.
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Typed access to the parameters of one sample. Each getter notes the key it was asked for,
// present or not, and check_all_used() compares the given keys with those notes, so it may run
// only after the last read.
class param_reader {
public:
    param_reader(const std::string &name, const params_t &p) : name_(name), p_(p) {}
    double num(const std::string &key, double def, double lo, double hi)
    {
        used_.push_back(key);
        auto it = p_.find(key);
        // The default is returned as it is, without the range check below.
        if (it == p_.end())
            return def;
        char *end = nullptr;
        double v = std::strtod(it->second.c_str(), &end);
        // The whole text must be consumed: an empty value leaves end at the start, and "0.5x"
        // leaves it at the x, and both are errors.
        if (end == it->second.c_str() || *end != '\0')
            throw song_error("sample " + name_ + ": " + key + "=" + it->second + " is not a number");
        // Written as a negated range test so that NaN, which strtod accepts, fails it as well.
        if (!(v >= lo && v <= hi))
            throw song_error("sample " + name_ + ": " + key + "=" + it->second + " is outside " + fmt(lo) + ".." +
                             fmt(hi));
        return v;
    }
    int integer(const std::string &key, int def, int lo, int hi)
    {
        double v = num(key, def, lo, hi);
        // Tests the value rather than its spelling, so "64.0" and "1e2" pass and "1.5" does not.
        // num() has already held the value between two int limits, so the cast cannot overflow.
        if (v != std::floor(v))
            throw song_error("sample " + name_ + ": " + key + " must be a whole number");
        return static_cast<int>(v);
    }
    std::string str(const std::string &key, const std::string &def)
    {
        used_.push_back(key);
        auto it = p_.find(key);
        return it == p_.end() ? def : it->second;
    }
    // Playback rate in bytes per second of the note the sample is made for.
    double rate(const std::string &def)
    {
        // The result is the sample rate used for the whole synthesis: a higher note has a shorter
        // period, and so gives more bytes per second and a longer sample for the same duration.
        std::string n = str("rate", def);
        int idx = song_note_index(n);
        if (idx < 0)
            throw song_error("sample " + name_ + ": rate=" + n + " is not a note from C-1 to B-3");
        return kClock / song_period(idx);
    }
    // Every given key must have been asked for: a misspelt key is an error, not a silent default.
    void check_all_used() const
    {
        for (const auto &kv : p_)
            if (std::find(used_.begin(), used_.end(), kv.first) == used_.end())
                throw song_error("sample " + name_ + ": unknown parameter " + kv.first);
    }
    const std::string &name() const { return name_; }

private:
    static std::string fmt(double v)
    {
        char b[32];
        std::snprintf(b, sizeof b, "%g", v);
        return b;
    }
    std::string name_;
    // A reference, not a copy: the map must outlive the reader.
    const params_t &p_;
    std::vector<std::string> used_;
};

// 32-bit FNV-1a hash of the name. It gives a sample without a seed parameter its own noise, which
// stays the same from one build to the next until the sample is renamed.
uint32_t name_seed(const std::string &s)
{
    uint32_t h = 2166136261u;
    for (unsigned char c : s)
        h = (h ^ c) * 16777619u;
    return h ? h : 1;
}

// Scales the signal to the given peak (fraction of full 8-bit scale) and
// rounds it; the result starts with two zero bytes, so that a voice parked at
// byte 0 after a one-shot sample adds nothing.
std::vector<int8_t> quantise(const std::vector<double> &x, double amp)
{
    double peak = 0;
    for (double v : x)
        peak = std::max(peak, std::fabs(v));
    // A silent signal gets gain 0 instead of a division by zero. With amp 0.5 and a peak of 2 the
    // gain is 31.75, so an input of -2 becomes -63.5 and is rounded to -64.
    double g = peak > 0 ? amp * 127.0 / peak : 0;
    // Input value i lands at byte i + 2, so the data is two bytes longer than the signal; loop
    // positions must allow for that.
    std::vector<int8_t> out(x.size() + 2, 0);
    for (size_t i = 0; i < x.size(); i++)
        out[i + 2] = static_cast<int8_t>(std::clamp(std::lround(x[i] * g), -127L, 127L));
    return out;
}

// Raised-cosine fade over the first `seconds` of a sound: the mixer has no
// volume ramps, so a sound that starts away from zero clicks.
void fade_head(std::vector<double> &x, double sr, double seconds)
{
    // With seconds 0, n is 0 and the sound is left alone. Otherwise the first value is multiplied
    // by 0 and the one at n/2 by 0.5.
    size_t n = std::min(x.size(), static_cast<size_t>(sr * seconds));
    for (size_t i = 0; i < n; i++)
        x[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / n);
}

// Short linear fade at the end of a one-shot sound, so that it stops without a click.
void fade_tail(std::vector<double> &x, double sr)
{
    // The + 1 gives at least one step at low rates. Index 0 counts from the end, so the very last
    // value becomes exactly 0.
    size_t n = std::min(x.size(), static_cast<size_t>(sr * 0.004) + 1);
    for (size_t i = 0; i < n; i++)
        x[x.size() - 1 - i] *= static_cast<double>(i) / n;
}

size_t even_len(double seconds, double sr)
{
    // MOD files count sample lengths and loops in 16-bit words, so the length is rounded down to
    // an even number: 1001 becomes 1000. The minimum is 2, even for a duration of 0.
    size_t n = static_cast<size_t>(seconds * sr);
    return std::max<size_t>(2, n & ~size_t(1));
}

// Common ending of the drum and noise kinds. The fades come before quantise() so that the peak is
// measured on the sound as it will be heard. It also reads the last parameter, fade, which is why
// the check for unknown keys sits here; loop_len stays 0.
song_sample one_shot(param_reader &r, std::vector<double> x, double sr, double amp, int vol)
{
    fade_head(x, sr, r.num("fade", 0.002, 0, 0.1));
    fade_tail(x, sr);
    song_sample s;
    s.name = r.name();
    s.data = quantise(x, amp);
    s.volume = vol;
    r.check_all_used();
    return s;
}

song_sample synth_kick(param_reader &r, double amp, int vol, rng &g)
{
    double sr = r.rate("C-3");
    size_t n = even_len(r.num("len", 0.4, 0.01, 3), sr);
    double f0 = r.num("f0", 160, 20, 5000), f1 = r.num("f1", 48, 20, 5000);
    double sweep = r.num("sweep", 0.035, 0.0005, 2), decay = r.num("decay", 0.16, 0.001, 5);
    double hold = r.num("hold", 0.0, 0, 2);
    double click = r.num("click", 0.25, 0, 4), drive = r.num("drive", 1.5, 0.1, 20);
    std::vector<double> x(n);
    double ph = 0;
    biquad lp;
    lp.set("lp", 5000, 0.7, sr);
    for (size_t i = 0; i < n; i++) {
        double t = i / sr;
        // The pitch falls exponentially from f0 towards f1. With the defaults it is 160 Hz at the
        // start and about 89 Hz after 0.035 s (48 + 112 * 0.37).
        double f = f1 + (f0 - f1) * std::exp(-t / sweep);
        // The phase is summed step by step because the frequency changes; computing it as
        // frequency times time would give the wrong pitch during the sweep.
        ph += 2 * kPi * f / sr;
        // The level stays at 1 until hold has passed, then decays.
        double env = std::exp(-std::max(0.0, t - hold) / decay);
        double v = std::sin(ph) * env + click * lp.run(g.noise()) * std::exp(-t / 0.004);
        // Soft clipping: dividing by tanh(drive) maps 1 to 1 for any drive, while a larger drive
        // lifts the quieter parts towards that level.
        x[i] = std::tanh(drive * v) / std::tanh(drive);
    }
    return one_shot(r, x, sr, amp, vol);
}

song_sample synth_snare(param_reader &r, double amp, int vol, rng &g)
{
    double sr = r.rate("C-3");
    size_t n = even_len(r.num("len", 0.3, 0.01, 3), sr);
    double tone = r.num("tone", 190, 20, 5000), tdecay = r.num("tdecay", 0.05, 0.001, 2);
    double noise = r.num("noise", 0.8, 0, 4), ndecay = r.num("ndecay", 0.09, 0.001, 3);
    double hp = r.num("hp", 1500, 10, 20000), lp = r.num("lp", 9000, 10, 20000);
    double drive = r.num("drive", 1.5, 0.1, 20);
    biquad fh, fl;
    fh.set("hp", hp, 0.7, sr);
    fl.set("lp", lp, 0.7, sr);
    std::vector<double> x(n);
    double ph1 = 0, ph2 = 0;
    for (size_t i = 0; i < n; i++) {
        double t = i / sr;
        // Both tones start 30% sharp and settle on their pitch with a time constant of 10 ms.
        double bend = 1 + 0.3 * std::exp(-t / 0.01);
        ph1 += 2 * kPi * tone * bend / sr;
        ph2 += 2 * kPi * tone * 1.62 * bend / sr;
        double tv = (std::sin(ph1) + 0.5 * std::sin(ph2)) * std::exp(-t / tdecay);
        double nv = fl.run(fh.run(g.noise())) * std::exp(-t / ndecay);
        x[i] = std::tanh(drive * (tv + noise * nv)) / std::tanh(drive);
    }
    return one_shot(r, x, sr, amp, vol);
}

// Noise and six detuned square waves (the classic drum-machine cymbal), high-passed.
song_sample synth_hat(param_reader &r, double amp, int vol, rng &g)
{
    double sr = r.rate("A-3");
    size_t n = even_len(r.num("len", 0.08, 0.01, 4), sr);
    double decay = r.num("decay", 0.025, 0.001, 4), hp = r.num("hp", 7000, 10, 20000);
    double metal = r.num("metal", 0.5, 0, 4), pitch = r.num("pitch", 1.0, 0.1, 8);
    double attack = r.num("attack", 0.0, 0, 1);
    static const double freqs[6] = {205.3, 304.4, 369.6, 522.7, 540.0, 800.0};
    biquad f1, f2;
    // Two high-passes in series double the steepness of the cut. They must be separate objects,
    // because each keeps its own history.
    f1.set("hp", hp, 0.7, sr);
    f2.set("hp", hp, 0.7, sr);
    std::vector<double> x(n);
    double ph[6] = {};
    for (size_t i = 0; i < n; i++) {
        double t = i / sr;
        double m = 0;
        for (int k = 0; k < 6; k++) {
            // The phase is counted in cycles, not radians; its fractional part picks the high or
            // low half of the square wave. At pitch 1 the first oscillator runs at 205.3 * 2.7,
            // about 554 Hz.
            ph[k] += freqs[k] * pitch * 2.7 / sr;
            m += (ph[k] - std::floor(ph[k]) < 0.5) ? 1.0 : -1.0;
        }
        // The decay runs from time 0, during the attack too, so a long attack with a short decay
        // peaks well below 1; quantise() makes up the level.
        double env = std::exp(-t / decay);
        if (attack > 0 && t < attack)
            env *= t / attack;
        x[i] = f2.run(f1.run(g.noise() + metal * m / 6.0)) * env;
    }
    return one_shot(r, x, sr, amp, vol);
}

// Band-passed noise in three quick bursts and a tail.
song_sample synth_clap(param_reader &r, double amp, int vol, rng &g)
{
    double sr = r.rate("C-3");
    size_t n = even_len(r.num("len", 0.3, 0.01, 3), sr);
    double freq = r.num("freq", 1200, 50, 10000), q = r.num("q", 1.2, 0.1, 20);
    double decay = r.num("decay", 0.08, 0.001, 3), gap = r.num("gap", 0.011, 0.001, 0.1);
    biquad bp;
    bp.set("bp", freq, q, sr);
    std::vector<double> x(n);
    for (size_t i = 0; i < n; i++) {
        double t = i / sr;
        double env;
        // The envelope jumps back to 1 at 0, gap and 2 * gap, and once more where the tail begins.
        // With the default gap of 0.011, t = 0.015 is 0.004 into the second burst, so the level is
        // about 0.37.
        if (t < 3 * gap)
            env = std::exp(-std::fmod(t, gap) / 0.004);
        else
            env = std::exp(-(t - 3 * gap) / decay);
        x[i] = bp.run(g.noise()) * env;
    }
    return one_shot(r, x, sr, amp, vol);
}

// Noise through a band-pass whose centre sweeps from f0 to f1: risers and falls.
song_sample synth_sweep(param_reader &r, double amp, int vol, rng &g)
{
    double sr = r.rate("C-3");
    double len = r.num("len", 2.0, 0.01, 8);
    size_t n = even_len(len, sr);
    double f0 = r.num("f0", 300, 20, 20000), f1 = r.num("f1", 6000, 20, 20000);
    double q = r.num("q", 2.0, 0.1, 30);
    double attack = r.num("attack", 1.9, 0, 8), decay = r.num("decay", 0.1, 0.001, 8);
    biquad bp;
    std::vector<double> x(n);
    for (size_t i = 0; i < n; i++) {
        double t = i / sr;
        // Retuning every 16 samples saves most of the trigonometry, and i = 0 tunes the filter
        // before its first use. The centre moves by equal ratios in equal times: halfway from 300
        // to 6000 Hz it is about 1342 Hz, not 3150.
        if (i % 16 == 0)
            bp.set("bp", f0 * std::pow(f1 / f0, t / len), q, sr);
        // With attack 0 the first branch is not taken, so nothing is divided by zero. An attack
        // longer than len means the sound ends while still rising.
        double env = t < attack ? std::pow(t / attack, 2.0) : std::exp(-(t - attack) / decay);
        x[i] = bp.run(g.noise()) * env;
    }
    return one_shot(r, x, sr, amp, vol);
}

// Additive tone. Every partial completes a whole number of cycles in the loop,
// so the loop is seamless; an optional attack section before the loop fades
// from a brighter, louder sound into the steady one.
song_sample synth_tone(param_reader &r, double amp, int vol, rng &g)
{
    double sr = r.rate("C-2");
    std::string wave = r.str("wave", "saw");
    double width = r.num("width", 0.5, 0.01, 0.99);
    int cycle = r.integer("cycle", 64, 2, 4096);
    int cycles = r.integer("cycles", 4, 1, 4096);
    int voices = r.integer("voices", 1, 1, 9);
    int detune = r.integer("detune", 1, 0, 64);
    double bright = r.num("bright", 1000, 0.5, 1000), abright = r.num("abright", -1, -1, 1000);
    int order = r.integer("order", 2, 1, 8);
    double attack = r.num("attack", 0, 0, 4), punch = r.num("punch", 1, 0, 8);
    double even = r.num("even", 1, 0, 4), sub = r.num("sub", 0, 0, 4);
    double decay = r.num("decay", 0.3, 0.001, 10);
    bool oneshot = r.integer("oneshot", 0, 0, 1) != 0;
    double len = r.num("len", 0.5, 0.01, 8);
    std::string chord = r.str("chord", "1");
    double fade = r.num("fade", 0.002, 0, 0.1);
    // A negative abright means no brightness change: the attack uses the steady value.
    if (abright < 0)
        abright = bright;

    // Chord members as whole cycle counts per loop.
    std::vector<int> roots;
    {
        std::vector<int> ratio;
        size_t p = 0;
        // The test is <= so that a trailing colon yields one more, empty part, which is rejected
        // below; "4:" is an error.
        while (p <= chord.size()) {
            size_t q = chord.find(':', p);
            if (q == std::string::npos)
                q = chord.size();
            std::string part = chord.substr(p, q - p);
            char *end = nullptr;
            long v = std::strtol(part.c_str(), &end, 10);
            if (part.empty() || *end != '\0' || v < 1 || v > 64)
                throw song_error("sample " + r.name() + ": chord=" + chord + " must be ratios like 4:5:6");
            ratio.push_back(static_cast<int>(v));
            p = q + 1;
        }
        for (int v : ratio) {
            // The first ratio stands for cycles itself and the others scale from it. For 4:5:6,
            // cycles=8 gives roots 8, 10 and 12, while cycles=6 fails because 6 * 5 / 4 is not
            // whole.
            if ((cycles * v) % ratio[0] != 0)
                throw song_error("sample " + r.name() + ": cycles=" + std::to_string(cycles) +
                                 " does not give whole cycles for chord " + chord);
            roots.push_back(cycles * v / ratio[0]);
        }
    }
    // The sub tone runs at half the root's cycle count; from an odd root, such as 5, it would end
    // the loop mid-cycle and click.
    for (int root : roots)
        if (sub > 0 && root % 2 != 0)
            throw song_error("sample " + r.name() + ": sub needs an even number of cycles in every chord note");

    struct partial {
        double cyc; // cycles per loop
        double a;   // amplitude before the low-pass
        double ph;
        int k; // harmonic number, for the low-pass
    };
    int loop = cycle * cycles;
    std::vector<partial> parts;
    for (int root : roots) {
        for (int v = 0; v < voices; v++) {
            // Voices spread around the root in turn: 0, +1, -1, +2, -2 times detune. The offset is
            // in whole cycles per loop, which keeps the loop seamless, so the same detune is
            // narrower in pitch when cycles is larger.
            int off = (v + 1) / 2 * detune * (v % 2 ? 1 : -1);
            int c = root + off;
            if (c < 1)
                throw song_error("sample " + r.name() + ": detune too wide for the cycle count");
            // Each voice gets a random start phase. Harmonic k is shifted by k times that phase,
            // which moves the whole wave in time and keeps its shape.
            double vph = 2 * kPi * (g.next() / 4294967296.0);
            // Stops below half the sample rate, which is loop / 2 cycles per loop, so no harmonic
            // aliases. A loop of 256 with c = 4 gets harmonics 1 to 31.
            for (int k = 1; static_cast<double>(k) * c < loop / 2.0; k++) {
                double a = 0, ph = k * vph;
                if (wave == "saw") {
                    a = 1.0 / k;
                } else if (wave == "square") {
                    a = k % 2 ? 1.0 / k : 0;
                } else if (wave == "pulse") {
                    // Fourier series of a pulse with the given duty cycle. Its terms are cosines,
                    // hence the quarter-cycle shift below.
                    a = std::sin(kPi * k * width) / k;
                    ph += kPi / 2;
                } else if (wave == "tri") {
                    a = k % 2 ? 1.0 / (static_cast<double>(k) * k) : 0;
                    // The odd harmonics of a triangle alternate in sign: 1, -1/9, 1/25.
                    if (k % 4 == 3)
                        a = -a;
                } else if (wave == "sine") {
                    a = k == 1 ? 1.0 : 0;
                } else {
                    throw song_error("sample " + r.name() + ": unknown wave " + wave);
                }
                if (k % 2 == 0)
                    a *= even;
                if (a != 0)
                    parts.push_back({static_cast<double>(c) * k, a, ph, k});
            }
        }
        // One sub partial per chord note, not per voice. It is filtered as harmonic 1, like the
        // fundamental.
        if (sub > 0)
            parts.push_back({root / 2.0, sub, 0, 1});
    }

    // Butterworth-shaped gain with the cutoff b in harmonic numbers, so the timbre does not depend
    // on the pitch. At k = b the gain is 0.71 for any order; with order 2 it is about 0.24 at k =
    // 2b.
    auto lowpass = [order](int k, double b) { return 1.0 / std::sqrt(1.0 + std::pow(k / b, 2.0 * order)); };
    // even_len() never returns less than 2, so an attack of 0 has to be put back to 0 afterwards.
    size_t att = oneshot ? 0 : even_len(attack, sr);
    if (attack == 0)
        att = 0;
    // The fade-in lies before the loop: a plain looped tone gets a lead-in of
    // its steady sound (the loop holds whole periods, so any start is seamless).
    if (!oneshot && fade > 0)
        att = std::max(att, even_len(fade, sr));
    size_t total = oneshot ? even_len(len, sr) : att + loop + 2; // +2: the bytes after the loop end
    if (!oneshot && loop % 2 != 0)
        throw song_error("sample " + r.name() + ": cycle x cycles must be even");
    std::vector<double> x(total);
    std::vector<double> gains(parts.size());
    for (size_t j = 0; j < parts.size(); j++)
        gains[j] = parts[j].a * lowpass(parts[j].k, bright);
    for (size_t i = 0; i < total; i++) {
        double env = 1;
        if (oneshot) {
            double t = i / sr;
            env = std::exp(-t / decay);
            if (i % 8 == 0) { // brightness follows the decay from abright to bright
                // The brightness weight decays twice as fast as the level. Interpolating
                // logarithms moves the cutoff by ratios: halfway between 16 and 4 it is 8, not 10.
                double w = std::exp(-t / (decay * 0.5));
                double b = std::exp(std::log(bright) * (1 - w) + std::log(abright) * w);
                for (size_t j = 0; j < parts.size(); j++)
                    gains[j] = parts[j].a * lowpass(parts[j].k, b);
            }
        } else if (i < att) {
            // The squared weight falls from 1 to 0 at the loop start, so level and brightness
            // arrive there without a step. With punch 2, halfway through the attack w is 0.25 and
            // the level 1.25.
            double w = 1.0 - static_cast<double>(i) / att;
            w *= w;
            env = 1 + (punch - 1) * w;
            if (i % 8 == 0) {
                double b = std::exp(std::log(bright) * (1 - w) + std::log(abright) * w);
                for (size_t j = 0; j < parts.size(); j++)
                    gains[j] = parts[j].a * lowpass(parts[j].k, b);
            }
        } else if (i == att) {
            // The last update in the attack may be several samples old and slightly off the steady
            // gains. From here on the gains stay fixed, as the loop repeats exactly only if they
            // do.
            for (size_t j = 0; j < parts.size(); j++)
                gains[j] = parts[j].a * lowpass(parts[j].k, bright);
        }
        double v = 0;
        // Each partial's cyc is a whole number, so position i + loop has the same phase as i, and
        // the loop may start at any att.
        for (size_t j = 0; j < parts.size(); j++)
            v += gains[j] * std::sin(2 * kPi * parts[j].cyc * static_cast<double>(i) / loop + parts[j].ph);
        x[i] = v * env;
    }
    song_sample s;
    s.name = r.name();
    s.volume = vol;
    fade_head(x, sr, fade);
    if (oneshot) {
        fade_tail(x, sr);
        s.data = quantise(x, amp);
    } else {
        // The peak is taken over attack and loop together, so a punch above 1 can leave the loop
        // quieter than amp suggests.
        s.data = quantise(x, amp);
        // Two zero bytes precede the sound, so the loop starts 2 bytes later.
        s.loop_start = static_cast<uint32_t>(att + 2);
        s.loop_len = static_cast<uint32_t>(loop);
    }
    r.check_all_used();
    return s;
}

} // namespace

// Reads the parameters shared by all kinds, then hands the same reader to one synth function,
// which reads its own and finally rejects keys nobody asked for. A key that belongs to another
// kind is therefore an error too.
song_sample song_synth(const std::string &name, const params_t &params)
{
    param_reader r(name, params);
    std::string kind = r.str("kind", "");
    double amp = r.num("amp", 1.0, 0.0, 1.0);
    int vol = r.integer("vol", 64, 0, 64);
    // The hash is cut to 31 bits to fit the int that integer() returns; a seed given in the score
    // must be at least 1.
    rng g{static_cast<uint32_t>(r.integer("seed", static_cast<int>(name_seed(name) & 0x7fffffff), 1, 0x7fffffff))};
    if (kind == "kick")
        return synth_kick(r, amp, vol, g);
    if (kind == "snare")
        return synth_snare(r, amp, vol, g);
    if (kind == "hat")
        return synth_hat(r, amp, vol, g);
    if (kind == "clap")
        return synth_clap(r, amp, vol, g);
    if (kind == "sweep")
        return synth_sweep(r, amp, vol, g);
    if (kind == "tone")
        return synth_tone(r, amp, vol, g);
    throw song_error("sample " + name + ": kind must be kick, snare, hat, clap, sweep or tone");
}
