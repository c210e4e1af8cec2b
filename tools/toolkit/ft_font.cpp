// FreeType's library and face, freed together.
#include "ft_font.h"

// Holds a library and at most one face; the face goes first, since FT_Done_FreeType destroys the
// library's faces too.
ft_font::~ft_font()
{
    if (face)
        FT_Done_Face(face);
    if (lib)
        FT_Done_FreeType(lib);
}

std::string ft_font::open(const std::string &path)
{
    if (!lib && FT_Init_FreeType(&lib)) {
        lib = nullptr;
        return "FreeType did not start";
    }
    // A second call keeps the library and replaces the face.
    if (face) {
        FT_Done_Face(face);
        face = nullptr;
    }
    if (FT_New_Face(lib, path.c_str(), 0, &face)) {
        face = nullptr;
        return path + ": not a font FreeType can read";
    }
    return "";
}
