// CGM clear-text reader: tokens, colour tables, point lists, ear clipping and
// normalisation of a picture into a cgm_pic.
#include "common/fixed.h"
#include "common/readfile.h"
#include "vector/cgm.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

const char *cgm_errorstr;

// Limits of the format, which picture files must respect.
constexpr int TOKEN_SIZE = 104; // 103 characters and the terminating zero
constexpr int MAX_POINTS = CGM_MAX_POINTS;
constexpr int FILE_COLOURS = CGM_FILE_COLOURS; // file colour indices 0..99
constexpr int MAX_COLOUR = 199;                // highest picture colour index

int32_t cgm_colmap[CGM_FILE_COLOURS];
// Scratch point list of the element being read; triangulation reorders it.
static int32_t cgm_points[MAX_POINTS * 2];

static char errbuf[200];

void (*cgm_primhook)(const cgm_prim *prim, int32_t line);

namespace {

// A byte stream read the way fscanf and fgetc read a file.
struct reader {
    const uint8_t *p;
    const uint8_t *end;
    int line;
};

// Thrown (and caught in cgm_loadmem only) when a file is rejected; the text
// is already in errbuf.
struct reject {};

} // namespace

[[noreturn]] static void fail(const reader &r, const char *fmt, ...)
{
    int n = std::snprintf(errbuf, sizeof errbuf, "line %d: ", r.line);
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(errbuf + n, sizeof errbuf - static_cast<size_t>(n), fmt, ap);
    va_end(ap);
    throw reject{};
}

static int rd_getc(reader &r)
{
    if (r.p == r.end)
        return EOF;
    int c = *r.p++;
    if (c == '\n')
        r.line++;
    return c;
}

static void rd_unget(reader &r)
{
    r.p--;
    if (*r.p == '\n')
        r.line--;
}

// White space as "%s" and "%d" see it in the C locale.
static bool is_space(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

static bool is_digit(int c)
{
    return c >= '0' && c <= '9';
}

// Digits to a number as strtol does (saturating at the 64-bit limits), then
// kept to its low 32 bits as the cast to int does: what atoi and "%d" give.
struct numacc {
    uint64_t mag = 0;
    bool big = false;
    void digit(int c)
    {
        if (mag > (UINT64_MAX - 9) / 10)
            big = true;
        else
            mag = mag * 10 + static_cast<uint64_t>(c - '0');
    }
    int32_t value(bool neg) const
    {
        int64_t v;
        if (neg)
            v = (big || mag > (uint64_t{1} << 63)) ? INT64_MIN : static_cast<int64_t>(0 - mag);
        else
            v = (big || mag > static_cast<uint64_t>(INT64_MAX)) ? INT64_MAX : static_cast<int64_t>(mag);
        return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v)));
    }
};

// atoi on a token: sign and digits, anything after them ignored.
static int32_t tok_atoi(const char *s)
{
    while (is_space(static_cast<unsigned char>(*s)))
        s++;
    bool neg = false;
    if (*s == '+' || *s == '-')
        neg = *s++ == '-';
    numacc n;
    while (is_digit(*s))
        n.digit(*s++);
    return n.value(neg);
}

// "%s": skips white space, then reads a maximal run of other characters.
// Returns the token's full length (the buffer keeps its first 103 characters),
// or -1 at the end of the input.
static long read_token(reader &r, char *tok)
{
    int c;
    do
        c = rd_getc(r);
    while (c != EOF && is_space(c));
    if (c == EOF)
        return -1;
    long n = 0;
    while (c != EOF && !is_space(c)) {
        if (n < TOKEN_SIZE - 1)
            tok[n] = static_cast<char>(c);
        n++;
        c = rd_getc(r);
    }
    if (c != EOF)
        rd_unget(r);
    tok[n < TOKEN_SIZE - 1 ? n : TOKEN_SIZE - 1] = 0;
    return n;
}

// A token whose value the reader uses: the argument of a keyword, or a blue
// value. Over-long tokens are rejected here; tokens that are only skipped may
// be of any length, since no keyword is that long.
static void read_arg(reader &r, char *tok, const char *where)
{
    long n = read_token(r, tok);
    if (n < 0)
        fail(r, "end of file inside %s", where);
    if (n > TOKEN_SIZE - 1)
        fail(r, "token longer than %d characters in %s", TOKEN_SIZE - 1, where);
}

// "%d": skips white space, reads an optional sign and digits. A missing number
// rejects the file (formatted input would leave the variable unset).
static int32_t read_int(reader &r, const char *where)
{
    int c;
    do
        c = rd_getc(r);
    while (c != EOF && is_space(c));
    bool neg = false;
    if (c == '+' || c == '-') {
        neg = c == '-';
        c = rd_getc(r);
    }
    if (c == EOF)
        fail(r, "end of file inside %s", where);
    if (!is_digit(c))
        fail(r, "number expected in %s", where);
    numacc n;
    while (is_digit(c)) {
        n.digit(c);
        c = rd_getc(r);
    }
    if (c != EOF)
        rd_unget(r);
    return n.value(neg);
}

static int read_char(reader &r, const char *where)
{
    int c = rd_getc(r);
    if (c == EOF)
        fail(r, "end of file inside %s", where);
    return c;
}

static uint32_t pack_rgb(int32_t red, int32_t green, int32_t blue)
{
    // Components are taken as they are; out-of-range ones spill over, mod 2^32.
    return static_cast<uint32_t>(red) * 65536u + static_cast<uint32_t>(green) * 256u + static_cast<uint32_t>(blue);
}

// cross(u, v) = u.x * v.y - u.y * v.x, products keeping their low 32 bits.
static int32_t cross(int32_t ux, int32_t uy, int32_t vx, int32_t vy)
{
    return sub32(mul32(ux, vy), mul32(uy, vx));
}

int32_t cgm_triangulate(int32_t *pts, int32_t n, int32_t *tris)
{
    if (n < 3)
        return 0;
    const int32_t start = n;
    auto X = [&](int32_t i) { return pts[2 * i]; };
    auto Y = [&](int32_t i) { return pts[2 * i + 1]; };

    // Counter-clockwise order (y upward), judged at the first lowest point.
    int32_t m = 0, miny = 1000000;
    for (int32_t k = 0; k < n; k++)
        if (Y(k) < miny) {
            miny = Y(k);
            m = k;
        }
    int32_t a = (m + 1) % n, b = (m + n - 1) % n;
    if (cross(sub32(X(a), X(m)), sub32(Y(a), Y(m)), sub32(X(b), X(m)), sub32(Y(b), Y(m))) < 0)
        for (int32_t k = 0; k < n / 2; k++) {
            std::swap(pts[2 * k], pts[2 * (n - 1 - k)]);
            std::swap(pts[2 * k + 1], pts[2 * (n - 1 - k) + 1]);
        }

    int32_t ntris = 0; // ears clipped so far
    int32_t h = 0;
    bool clipped = false;
    for (;;) {
        int32_t iv = (h + 1) % n, iw = (h + 2) % n;
        int32_t ux = X(h), uy = Y(h), vx = X(iv), vy = Y(iv), wx = X(iw), wy = Y(iw);
        bool ear = cross(sub32(vx, ux), sub32(vy, uy), sub32(wx, vx), sub32(wy, vy)) > 0;
        for (int32_t q = 0; ear && q < n; q++) {
            if (q == h || q == iv || q == iw)
                continue;
            int32_t qx = X(q), qy = Y(q);
            if (cross(sub32(vx, ux), sub32(vy, uy), sub32(qx, ux), sub32(qy, uy)) > 0 &&
                cross(sub32(wx, vx), sub32(wy, vy), sub32(qx, vx), sub32(qy, vy)) > 0 &&
                cross(sub32(ux, wx), sub32(uy, wy), sub32(qx, wx), sub32(qy, wy)) > 0)
                ear = false;
        }
        if (ear) {
            int32_t *t = tris + 6 * ntris++;
            t[0] = ux, t[1] = uy, t[2] = vx, t[3] = vy, t[4] = wx, t[5] = wy;
            std::memmove(pts + 2 * iv, pts + 2 * (iv + 1), sizeof(int32_t) * 2 * static_cast<size_t>(n - 1 - iv));
            n--;
            clipped = true;
        }
        h++;
        if (n == 2)
            break;
        if (h < n)
            continue;
        if (!clipped)
            return 0; // a whole pass without an ear: the triangles written are dropped
        clipped = false;
        h = 0;
    }
    return start - 2;
}

namespace {

// Per-call state of the reader.
struct loader {
    reader r;
    cgm_pic *pic;
    cgm_prim *last = nullptr;
    char tok[TOKEN_SIZE] = {};
    int32_t fill = 1, line = 1, width = 1;
    bool interior = true, edges = true;
    int32_t next_free = 1;
    int32_t minx = 10000, miny = 10000, maxx = -10000, maxy = -10000;
};

} // namespace

static int32_t colour_of(loader &L, const char *where)
{
    read_arg(L.r, L.tok, where);
    int32_t n = tok_atoi(L.tok);
    if (n < 0 || n >= FILE_COLOURS)
        fail(L.r, "%s index %d outside the file colour indices 0-%d", where, n, FILE_COLOURS - 1);
    return cgm_colmap[n];
}

// Reads "(x,y)" points up to the ";" that follows a ")" directly.
static int32_t read_points(loader &L, const char *where)
{
    reader &r = L.r;
    int32_t n = 0;
    bool at_open = false;
    for (;;) {
        if (!at_open)
            while (read_char(r, where) != '(') {
            }
        int32_t x = read_int(r, where);
        read_char(r, where); // the separator, normally ","
        int32_t y = read_int(r, where);
        if (n == MAX_POINTS)
            fail(r, "more than %d points in one %s element", MAX_POINTS, where);
        cgm_points[2 * n] = x;
        cgm_points[2 * n + 1] = y;
        n++;
        if (L.maxx < x)
            L.maxx = x;
        if (x < L.minx)
            L.minx = x;
        if (L.maxy < y)
            L.maxy = y;
        if (y < L.miny)
            L.miny = y;
        read_char(r, where); // normally ")"
        int c = read_char(r, where);
        if (c == ';')
            return n;
        at_open = c == '(';
    }
}

static void make_prim(loader &L, const char *kind)
{
    int32_t n = read_points(L, kind);
    bool is_line = std::strcmp(kind, "line") == 0;
    if (std::strcmp(kind, "rect") == 0) {
        if (n < 2)
            fail(L.r, "rect needs two corner points");
        int32_t x0 = cgm_points[0], y0 = cgm_points[1], x1 = cgm_points[2], y1 = cgm_points[3];
        const int32_t corners[10] = {x0, y0, x0, y1, x1, y1, x1, y0, x0, y0};
        std::memcpy(cgm_points, corners, sizeof corners);
        n = 5;
    }
    auto *p = static_cast<cgm_prim *>(std::calloc(1, sizeof(cgm_prim)));
    if (!p)
        fail(L.r, "out of memory");
    if (L.last)
        L.last->next = p;
    else
        L.pic->prims = p;
    L.last = p;
    p->points = static_cast<int32_t *>(std::malloc(sizeof(int32_t) * 2 * static_cast<size_t>(n)));
    if (!p->points)
        fail(L.r, "out of memory");
    std::memcpy(p->points, cgm_points, sizeof(int32_t) * 2 * static_cast<size_t>(n));
    p->npoints = n;
    p->fill = L.fill;
    p->line = L.line;
    p->width = L.width;
    if (is_line)
        p->flags = CGM_OUTLINE;
    else
        p->flags = (L.edges && L.width != 0 ? CGM_OUTLINE : 0) | (L.interior ? CGM_FILL : 0);
    if (!(p->flags & CGM_FILL))
        return;
    // A closing point that repeats the first is dropped for triangulation only.
    int32_t nt = n;
    if (cgm_points[2 * (n - 1)] == cgm_points[0] && cgm_points[2 * (n - 1) + 1] == cgm_points[1])
        nt--;
    if (nt < 3)
        return;
    p->tris = static_cast<int32_t *>(std::malloc(sizeof(int32_t) * 6 * static_cast<size_t>(nt - 2)));
    if (!p->tris)
        fail(L.r, "out of memory");
    p->ntris = cgm_triangulate(cgm_points, nt, p->tris);
}

// The first colour table: a start index (ignored), then "r g b" triples; the
// k-th triple is picture colour k and file colour k. It ends after the blue
// value that carries the ";".
static void first_colour_table(loader &L)
{
    const char *where = "the first colrtable";
    read_arg(L.r, L.tok, where);
    int32_t k = 0;
    for (;;) {
        if (k == FILE_COLOURS - 1)
            fail(L.r, "first colrtable has more than %d colours (file colour indices 0-%d)", FILE_COLOURS - 1,
                 FILE_COLOURS - 1);
        int32_t red = read_int(L.r, where);
        int32_t green = read_int(L.r, where);
        read_arg(L.r, L.tok, where);
        k++;
        L.pic->colors[k] = pack_rgb(red, green, tok_atoi(L.tok));
        cgm_colmap[k] = k;
        size_t len = std::strlen(L.tok);
        if (len > 0 && L.tok[len - 1] == ';')
            break;
    }
    L.next_free = k + 1;
}

// A single-entry "colrtable i r g b" in the body: reuses an equal colour (the
// highest index) or adds one.
static void body_colour(loader &L)
{
    const char *where = "colrtable";
    int32_t i = read_int(L.r, where);
    int32_t red = read_int(L.r, where);
    int32_t green = read_int(L.r, where);
    int32_t blue = read_int(L.r, where);
    if (i < 0 || i >= FILE_COLOURS)
        fail(L.r, "colrtable index %d outside the file colour indices 0-%d", i, FILE_COLOURS - 1);
    uint32_t v = pack_rgb(red, green, blue);
    for (int32_t k = L.next_free - 1; k >= 1; k--)
        if (L.pic->colors[k] == v) {
            cgm_colmap[i] = k;
            return;
        }
    if (L.next_free > MAX_COLOUR)
        fail(L.r, "more than %d picture colours", MAX_COLOUR);
    L.pic->colors[L.next_free] = v;
    cgm_colmap[i] = L.next_free++;
}

static void read_body(loader &L)
{
    char *tok = L.tok;
    while (read_token(L.r, tok) >= 0) {
        // Rows are tested in order; a row that reads an argument token puts it
        // in tok, where the later rows test it in turn.
        if (!std::strcmp(tok, "fillcolr"))
            L.fill = colour_of(L, "fillcolr");
        if (!std::strcmp(tok, "colrtable"))
            body_colour(L);
        if (!std::strcmp(tok, "backcolr")) {
            int32_t red = read_int(L.r, "backcolr");
            int32_t green = read_int(L.r, "backcolr");
            int32_t blue = read_int(L.r, "backcolr");
            L.pic->background = pack_rgb(red, green, blue);
        }
        if (!std::strcmp(tok, "linecolr"))
            L.line = colour_of(L, "linecolr");
        if (!std::strcmp(tok, "linewidth") || !std::strcmp(tok, "edgewidth")) {
            read_arg(L.r, tok, "linewidth");
            L.width = tok_atoi(tok) / 15;
        }
        if (!std::strcmp(tok, "intstyle")) {
            read_arg(L.r, tok, "intstyle");
            if (tok[0] == 'E')
                L.interior = false;
            else if (tok[0] == 'S')
                L.interior = true;
        }
        if (!std::strcmp(tok, "edgevis")) {
            read_arg(L.r, tok, "edgevis");
            if (tok[0] && tok[1] == 'N')
                L.edges = true;
            else if (tok[0] && tok[1] == 'F')
                L.edges = false;
        }
        if (!std::strcmp(tok, "polygon") || !std::strcmp(tok, "line") || !std::strcmp(tok, "rect")) {
            char kind[8];
            std::strcpy(kind, tok);
            int32_t at = L.r.line;
            make_prim(L, kind);
            if (cgm_primhook)
                cgm_primhook(L.last, at);
        }
    }
}

// ((v - c) << FIX16_SHIFT) / h, widened to 64 bits so that no coordinate overflows;
// equal to the 32-bit form wherever that one does not overflow.
static int32_t norm(int32_t v, int64_t c, int64_t h)
{
    return static_cast<int32_t>((static_cast<int64_t>(v) - c) * FIX16_ONE / h);
}

static void normalise(loader &L)
{
    int64_t cx = (static_cast<int64_t>(L.minx) + L.maxx) / 2;
    int64_t cy = (static_cast<int64_t>(L.miny) + L.maxy) / 2;
    int64_t w = static_cast<int64_t>(L.maxx) - L.minx;
    int64_t hgt = static_cast<int64_t>(L.maxy) - L.miny;
    int64_t h = w > hgt ? w / 2 : hgt / 2;
    // A picture at most one unit across has a half side of 0: scale as if it
    // were 1, so its points land within a unit of the centre.
    if (h < 1)
        h = 1;
    for (cgm_prim *p = L.pic->prims; p; p = p->next) {
        for (int32_t i = 0; i < p->npoints; i++) {
            p->points[2 * i] = norm(p->points[2 * i], cx, h);
            p->points[2 * i + 1] = norm(p->points[2 * i + 1], cy, h);
        }
        for (int32_t i = 0; i < 3 * p->ntris; i++) {
            p->tris[2 * i] = norm(p->tris[2 * i], cx, h);
            p->tris[2 * i + 1] = norm(p->tris[2 * i + 1], cy, h);
        }
    }
}

void cgm_free(cgm_pic *pic)
{
    if (!pic)
        return;
    for (cgm_prim *p = pic->prims; p;) {
        cgm_prim *next = p->next;
        std::free(p->points);
        std::free(p->tris);
        std::free(p);
        p = next;
    }
    std::free(pic);
}

cgm_pic *cgm_loadmem(const uint8_t *data, size_t size)
{
    cgm_errorstr = nullptr;
    loader L;
    L.r = reader{data, data + size, 1};
    if (read_token(L.r, L.tok) < 0 || std::strcmp(L.tok, "BEGMF") != 0) {
        cgm_errorstr = "not a clear-text CGM picture (the first word is not BEGMF)";
        return nullptr;
    }
    L.pic = static_cast<cgm_pic *>(std::calloc(1, sizeof(cgm_pic)));
    if (!L.pic) {
        cgm_errorstr = "out of memory";
        return nullptr;
    }
    try {
        // Everything up to the first colour table (names, descriptor, any
        // element) is skipped.
        long n;
        while ((n = read_token(L.r, L.tok)) >= 0 && std::strcmp(L.tok, "colrtable") != 0) {
        }
        if (n < 0)
            fail(L.r, "no colrtable element: a picture needs a colour table");
        first_colour_table(L);
        read_body(L);
    } catch (const reject &) {
        cgm_free(L.pic);
        cgm_errorstr = errbuf;
        return nullptr;
    }
    normalise(L);
    L.pic->ncolors = L.next_free - 1;
    return L.pic;
}

cgm_pic *cgm_load(const char *path)
{
    cgm_errorstr = nullptr;
    size_t length = 0;
    unsigned char *data = readfile(path, CGM_MAX_FILE, &length);
    if (!data) {
        cgm_errorstr = readfile_errorstr;
        return nullptr;
    }
    cgm_pic *pic = cgm_loadmem(data, length);
    std::free(data);
    return pic;
}
