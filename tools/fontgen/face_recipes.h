// How each of the reader's six faces is made: which console font it comes
// from and which transform it gets.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/fontgen/psf_font.h"

namespace fontgen {

enum class Transform : uint8_t { None, Thin, Slant, RoundCorners };

struct FaceRecipe {
  const char* style;                 // what the face is for
  std::vector<const char*> sources;  // files in the console-font directory, first choice first
  Transform transform;
};

// Faces 0..5 in FontTable order.
const std::array<FaceRecipe, 6>& FaceRecipes();

// Where a face's own sources lack a glyph (the Latin sets have few of code
// page 437's symbols), it comes from these, in the face's transform.
const std::vector<const char*>& FallbackSources();

// Every file above with the Debian package that ships it.
const char* PackageOf(const std::string& source);

using Face = std::array<Glyph, 256>;

// Builds one face: every code page 437 glyph from the first font in
// `sources` that has it (through the fonts' Unicode tables), the transform
// applied except to the cell-filling shades, boxes and blocks (B0h-DFh) that
// must tile. Glyphs 0, 32 and 255 are blank. On a glyph no font has, returns
// false with its byte in `error`.
bool BuildFace(const std::vector<const PsfFont*>& sources, Transform transform, Face& face,
               std::string& error);

// Loads the six sources from `font_dir` and builds the table, 6 x 4096
// bytes. Fails with a message naming the missing file and its package.
bool BuildFontTable(const std::string& font_dir, std::vector<uint8_t>& table, std::string& error);

}  // namespace fontgen
