// A FreeType library and face that are given back on every way out.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H

#include <string>

struct ft_font {
    FT_Library lib = nullptr;
    FT_Face face = nullptr;
    ft_font() = default;
    ft_font(const ft_font &) = delete;
    ft_font &operator=(const ft_font &) = delete;
    ~ft_font();
    // Starts FreeType and opens the first face of the font file: "" or the
    // reason, which names the file.
    std::string open(const std::string &path);
};
