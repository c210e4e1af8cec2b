// Star scene: six rotating star layers flown through with a perspective divide.
#include "effects/staraz.h"

#include "common/fixed.h"
#include "common/screen.h"

#include <cmath>

cgm_pic *star_pic1, *star_pic2;

int32_t star_depth;
float star_angle;
int32_t star_layer;
int32_t star_rot[2][2];

const char *star_errorfile;
const char *star_errorstr;

// A picture that cannot be loaded is the first failure, and the last load:
// star_errorstr keeps pointing at the loader's reason.
static cgm_pic *load_star(const char *file)
{
    if (star_errorfile)
        return nullptr;
    cgm_pic *pic = cgm_load(file);
    if (!pic) {
        star_errorfile = file;
        star_errorstr = cgm_errorstr ? cgm_errorstr : "not loaded";
    }
    return pic;
}

cgm_pic *staraz_init(const char *file1, const char *file2)
{
    star_errorfile = star_errorstr = nullptr;
    star_pic1 = load_star(file1);
    star_pic2 = load_star(file2);
    return star_pic1;
}

int32_t staraz(uint8_t *buf, int32_t t)
{
    star_angle = static_cast<float>(t * 0.001);
    for (int32_t L = 0; L < 6; L++) {
        // Floored in 64 bits: equal to the plain remainder for every t the
        // scenes pass, and never a negative depth for very negative t.
        int64_t depth = (static_cast<int64_t>(t) + 100000 + 200 * L) % 1000;
        if (depth < 0)
            depth += 1000;
        star_depth = static_cast<int32_t>(depth);
        star_layer = L;
        const double a = static_cast<double>(star_angle);
        star_rot[0][0] = static_cast<int32_t>(std::cos(a) * FIX14_ONE);
        star_rot[0][1] = static_cast<int32_t>(std::sin(a) * -FIX14_ONE);
        star_rot[1][0] = static_cast<int32_t>(std::sin(a) * FIX14_ONE);
        star_rot[1][1] = star_rot[0][0];
        const cgm_pic *pic = (L & 1) ? star_pic1 : star_pic2;
        if (pic)
            cgm_render(pic, buf, xform_star);
    }
    star_layer = 6;
    return star_layer;
}

void xform_star(int32_t x, int32_t y, int32_t *ox, int32_t *oy)
{
    // Each product keeps its low 32 bits and is shifted before the sum.
    int32_t rx = add32(mul32(x, star_rot[0][0]) >> FIX14_SHIFT, mul32(y, star_rot[0][1]) >> FIX14_SHIFT);
    int32_t ry = add32(mul32(x, star_rot[1][0]) >> FIX14_SHIFT, mul32(y, star_rot[1][1]) >> FIX14_SHIFT);
    int32_t d = 1080;
    if (star_layer != 5) {
        // staraz keeps the depth in 0 ... 999; a depth set from elsewhere
        // still never divides by zero or overflows.
        const int64_t d64 = static_cast<int64_t>(star_depth) + 90;
        d = d64 < 1 ? 1 : d64 > INT32_MAX ? INT32_MAX : static_cast<int32_t>(d64);
    }
    rx = mul32(rx, 400) / d;
    ry = mul32(ry, 400) / d;
    *ox = add32(mul32(rx, 100) >> FIX14_SHIFT, VSCR_QCX);
    *oy = sub32(VSCR_QCY, mul32(ry, 100) >> FIX14_SHIFT);
}
