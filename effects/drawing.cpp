// Line drawings: strokes read from a text file and drawn segment by segment.
#include "effects/drawing.h"
#include "common/fixed.h"
#include "common/readfile.h"
#include "vector/thickline.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

// Parses a text of point counts and coordinate pairs into a heap-allocated drawing_rec and draws a
// numbered range of its segments. drawing_load reads the file and passes its bytes to
// drawing_load_mem, which allocates the record and has read_strokes fill it, number by number. A
// failed parse frees the partial record and leaves its reason in one static buffer, overwritten by
// the next such failure. Drawing keeps no progress: the caller passes the range, so a picture can
// build up over frames.
const char *drawing_errorstr;

static char drawing_msg[160];

// Both arguments travel as long, so a format may use %ld at most twice. The constant null result
// lets callers fail in one return statement.
static drawing_rec *fail(drawing_rec *rec, const char *fmt, long a = 0, long b = 0)
{
    std::snprintf(drawing_msg, sizeof drawing_msg, fmt, a, b);
    drawing_errorstr = drawing_msg;
    drawing_free(rec);
    return nullptr;
}

void drawing_free(drawing_rec *rec)
{
    if (!rec)
        return;
    // An empty stroke holds null, which free accepts.
    for (int32_t k = 0; k < rec->nstrokes; k++)
        std::free(rec->points[k]);
    std::free(rec);
}

// Whitespace-separated decimal integers, scanned as "%d" would, but with
// overflow and stray characters reported instead of undefined or silent.
struct num_reader {
    const char *p;
    const char *end;
    long line;
};

enum { NUM_OK, NUM_END, NUM_BAD, NUM_RANGE };

static int read_num(num_reader &r, int32_t &out)
{
    while (r.p < r.end && std::isspace(static_cast<unsigned char>(*r.p))) {
        if (*r.p == '\n')
            r.line++;
        r.p++;
    }
    // Only trailing whitespace counts as the end; a lone sign there is NUM_BAD.
    if (r.p == r.end)
        return NUM_END;
    bool neg = false;
    if (*r.p == '+' || *r.p == '-') {
        neg = *r.p == '-';
        r.p++;
    }
    if (r.p == r.end || !std::isdigit(static_cast<unsigned char>(*r.p)))
        return NUM_BAD;
    int64_t v = 0;
    bool big = false;
    while (r.p < r.end && std::isdigit(static_cast<unsigned char>(*r.p))) {
        v = v * 10 + (*r.p - '0');
        // Capping at 2^31 keeps the next multiplication within 64 bits, yet lets -2147483648
        // through; +2147483648 is caught by the range test below.
        if (v > (int64_t{1} << 31))
            big = true, v = int64_t{1} << 31; // keep scanning the digits
        r.p++;
    }
    if (neg)
        v = -v;
    if (big || v > INT32_MAX || v < INT32_MIN)
        return NUM_RANGE;
    out = static_cast<int32_t>(v);
    return NUM_OK;
}

// Reads the strokes into rec; null (rec freed, reason set) when malformed.
static drawing_rec *read_strokes(drawing_rec *rec, const char *data, size_t size)
{
    num_reader r{data, data + size, 1};
    std::vector<int16_t> pts;
    for (;;) {
        int32_t n;
        switch (read_num(r, n)) {
        case NUM_END: return fail(rec, "the file ends after %ld strokes without the closing -1", rec->nstrokes);
        case NUM_BAD: return fail(rec, "line %ld: not a number", r.line);
        case NUM_RANGE: return fail(rec, "line %ld: number out of range", r.line);
        }
        // Whatever follows the closing -1 is never read.
        if (n == -1)
            break;
        if (n < 0)
            return fail(rec, "line %ld: negative point count %ld", r.line, n);
        if (rec->nstrokes == DRAWING_MAX_STROKES)
            return fail(rec, "line %ld: more than %ld strokes", r.line, DRAWING_MAX_STROKES);

        // Points are collected before anything is allocated for them, so a
        // count larger than the file can hold costs nothing.
        pts.clear();
        // The count is doubled in 64 bits, since a large n would overflow 32.
        for (int64_t j = 0; j < 2 * static_cast<int64_t>(n); j++) {
            int32_t v;
            switch (read_num(r, v)) {
            case NUM_END: return fail(rec, "the file ends inside stroke %ld (point count %ld)", rec->nstrokes + 1, n);
            case NUM_BAD: return fail(rec, "line %ld: not a number", r.line);
            case NUM_RANGE: return fail(rec, "line %ld: number out of range", r.line);
            }
            // Eighth pixels to quarter pixels; y moves up by 26 pixels.
            const int32_t q = (j & 1) ? (v >> 1) - 26 * QPIX_ONE : v >> 1;
            // Halving rounds down, so -3 becomes -2. An x fits from -65536 to 65535; the accepted
            // y range lies higher by the shift.
            if (q < INT16_MIN || q > INT16_MAX)
                return fail(rec, "line %ld: coordinate %ld does not fit 16 bits", r.line, v);
            pts.push_back(static_cast<int16_t>(q));
        }
        int16_t *store = nullptr;
        // An empty stroke skips malloc, whose null for zero bytes would look like a failure.
        if (n > 0) {
            store = static_cast<int16_t *>(std::malloc(pts.size() * sizeof(int16_t)));
            if (!store)
                return fail(rec, "out of memory");
            std::memcpy(store, pts.data(), pts.size() * sizeof(int16_t));
        }
        // The count rises only once the stroke is stored, so a later failure frees exactly the
        // finished strokes.
        rec->points[rec->nstrokes] = store;
        rec->npoints[rec->nstrokes] = n;
        rec->nstrokes++;
    }
    drawing_errorstr = nullptr;
    return rec;
}

drawing_rec *drawing_load_mem(const char *data, size_t size)
{
    // Zeroed memory makes nstrokes 0, so the record can be freed at any point of the parse.
    auto *rec = static_cast<drawing_rec *>(std::calloc(1, sizeof(drawing_rec)));
    if (!rec)
        return fail(nullptr, "out of memory");
    // Growing the point vector can throw; the strokes already stored are then freed with rec.
    try {
        return read_strokes(rec, data, size);
    } catch (const std::bad_alloc &) {
        return fail(rec, "out of memory");
    }
}

drawing_rec *drawing_load(const char *path)
{
    size_t length = 0;
    auto *text = readfile(path, DRAWING_MAX_FILE, &length);
    if (!text) {
        drawing_errorstr = readfile_errorstr;
        return nullptr;
    }
    drawing_rec *rec = drawing_load_mem(reinterpret_cast<const char *>(text), length);
    // The strokes are copies, so the text can go.
    std::free(text);
    return rec;
}

void drawing(uint8_t *buffer, const drawing_rec *rec, int first, int last, int colour)
{
    if (!rec || first > last)
        return;
    int64_t s = 0; // number of the stroke's first segment
    for (int32_t k = 0; k < rec->nstrokes; k++) {
        const int64_t n = rec->npoints[k];
        if (n < 2)
            continue; // no segment, no number
        // Skips a stroke that ends before the range. With strokes of 3 and 4 points, segments are
        // 0-1 and 2-4; first = 2 passes over the first stroke whole.
        if (s + n - 1 <= first) {
            s += n - 1;
            continue;
        }
        const int16_t *p = rec->points[k];
        for (int64_t i = 1; i < n; i++, s++) {
            // Numbers only rise, so nothing later can be in range.
            if (s > last)
                return;
            if (s < first)
                continue;
            const int32_t seg[4] = {p[2 * i - 2], p[2 * i - 1], p[2 * i], p[2 * i + 1]};
            drawing_segment(buffer, seg, 2, colour);
        }
    }
}

void drawing_segment(uint8_t *buffer, const int32_t seg[4], int thickness, int colour)
{
    // Only the low 8 bits of colour count: 258 draws as entry 2.
    thick_line(buffer, seg[0], seg[1], seg[2], seg[3], thickness, static_cast<uint8_t>(colour & 0xFF), LINE_SINGLE_RUN,
               LINE_DOT_RUN);
}
