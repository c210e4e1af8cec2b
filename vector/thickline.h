// Thick lines on quarter-pixel coordinates, stepped along their longer axis
// and clipped to the chunky buffer: the picture outlines and the line
// drawings both draw with it.
#pragma once

#include <cstdint>

// The run across a line of width 1: either like every width, the pixel from
// (q + 2 - 2) >> 2 = q >> 2 on (LINE_SINGLE_RUN), or the pixel holding the
// centre, (q + 2) >> 2 (LINE_SINGLE_CENTRE).
enum line_single { LINE_SINGLE_RUN, LINE_SINGLE_CENTRE };

// A line whose ends coincide: either the run of its width across a row
// (LINE_DOT_RUN), or one pixel whatever the width, even 0 (LINE_DOT_PIXEL).
enum line_dot { LINE_DOT_RUN, LINE_DOT_PIXEL };

// Draws (x0, y0)-(x1, y1) width pixels thick. The longer axis (x only when
// strictly longer) is stepped one quarter pixel at a time from the lower end,
// the other one in 18.14 from its end plus a half; each step sets the run of
// width pixels from ((q + 2 - 2 * width) >> 2) across the line, q being the
// stepped coordinate. Nothing for width <= 0 (but see LINE_DOT_PIXEL).
void thick_line(uint8_t *buf, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint8_t colour,
                line_single single, line_dot dot);
