// peer_render: renders a module into a 16-bit mono 44100 Hz WAV file with
// libxmp or libopenmpt, shaped like mod2wav (2048-sample buffers, nearest
// neighbour, batches written through libsndfile), so that whole-process
// costs compare the players and not their command-line programs.
#include "music/mzx.h"

#include <libopenmpt/libopenmpt.h>
#include <sndfile.h>
#include <xmp.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// The demo's output rate and device buffer, from the engine.
static constexpr int RATE = MZX_OUTRATE;
static constexpr int BUFFER = MZX_BUFFER;
// Buffers gathered for one write: 16 of 2048 samples make 32768, about 0.74 seconds of sound.
static constexpr int BATCH = 16;

// Returns 2 for bad arguments and 1 when the input, the output or the player fails. Both branches
// fill up to BATCH buffers, write them out together and repeat until the player reports the end.
int main(int argc, char **argv)
{
    if (argc != 4 || (std::strcmp(argv[1], "xmp") != 0 && std::strcmp(argv[1], "openmpt") != 0)) {
        std::fprintf(stderr, "usage: peer_render xmp|openmpt FILE OUT.wav\n");
        return 2;
    }
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators read the stream's buffer directly and leave its state flags alone, so a normal
    // read ends with the stream still good. A failed open sets the fail bit without the
    // end-of-file bit, and is caught here.
    if (!in.eof() && !in.good()) {
        std::fprintf(stderr, "peer_render: %s: cannot read\n", argv[2]);
        return 1;
    }
    SF_INFO info{};
    info.samplerate = RATE;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *sf = sf_open(argv[3], SFM_WRITE, &info);
    if (!sf) {
        std::fprintf(stderr, "peer_render: %s: %s\n", argv[3], sf_strerror(nullptr));
        return 1;
    }
    std::vector<int16_t> buf(static_cast<size_t>(BUFFER) * BATCH);
    bool end = false;
    // The argument check has let only "xmp" and "openmpt" through, so the first letter is enough
    // to tell them apart.
    if (argv[1][0] == 'x') {
        xmp_context ctx = xmp_create_context();
        if (xmp_load_module_from_memory(ctx, file.data(), static_cast<long>(file.size())) != 0) {
            std::fprintf(stderr, "peer_render: libxmp refuses %s\n", argv[2]);
            return 1;
        }
        xmp_start_player(ctx, RATE, XMP_FORMAT_MONO);
        xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_NEAREST);
        while (!end) {
            sf_count_t n = 0;
            // The offset n counts samples while the size passed to libxmp is in bytes. The last
            // argument, 1, ends the playing once the song has looped.
            for (int b = 0; b < BATCH && !end; b++, n += BUFFER)
                end = xmp_play_buffer(ctx, buf.data() + n, BUFFER * 2, 1) != 0;
            sf_write_short(sf, buf.data(), n);
        }
        xmp_end_player(ctx);
        xmp_release_module(ctx);
        xmp_free_context(ctx);
    } else {
        openmpt_module *mod = openmpt_module_create_from_memory2(file.data(), file.size(), nullptr, nullptr, nullptr,
                                                                 nullptr, nullptr, nullptr, nullptr);
        if (!mod) {
            std::fprintf(stderr, "peer_render: libopenmpt refuses %s\n", argv[2]);
            return 1;
        }
        openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 1);
        while (!end) {
            sf_count_t n = 0;
            // A read may return fewer samples than asked, so n moves on by what came and the batch
            // stays without gaps; only a read of 0 is the end. Reads of 2048, 500 and 0 leave n at
            // 2548.
            for (int b = 0; b < BATCH && !end; b++) {
                size_t got = openmpt_module_read_mono(mod, RATE, BUFFER, buf.data() + n);
                n += static_cast<sf_count_t>(got);
                end = got == 0;
            }
            sf_write_short(sf, buf.data(), n);
        }
        openmpt_module_destroy(mod);
    }
    // Closing completes the WAV file, so its result decides the exit status.
    return sf_close(sf) == 0 ? 0 : 1;
}
