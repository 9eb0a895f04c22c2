/*
 * Turns console fonts into one flat table of glyph bitmaps, face after face. BuildFontTable loads
 * the files a recipe names, lines them up ahead of the fallback fonts and passes that chain to
 * BuildFace. There each byte becomes a Unicode character, the character a glyph, and the glyph is
 * transformed where its byte allows it. The first failure ends the whole build with a message, and
 * the table then holds just the faces finished before it.
 */
#include "tools/fontgen/face_recipes.h"

#include <cstdio>
#include <map>
#include <optional>

#include "platform/dos/cp437.h"
#include "tools/fontgen/glyph_transforms.h"

namespace fontgen {
namespace {

// The four bytes the console treats as controls still have glyphs of their
// own in a PC font.
char32_t GlyphCharacter(uint8_t byte) {
  switch (byte) {
    case 0x07:
      return U'\u2022';  // bullet
    case 0x08:
      return U'\u25D8';  // inverse bullet
    case 0x0A:
      return U'\u25D9';  // inverse white circle
    case 0x0D:
      return U'\u266A';  // eighth note
    default:
      return platform::Cp437ToUnicode(byte);
  }
}

// The pointers at 10h and 11h are often drawn only as their near twins.
char32_t Alternate(char32_t c) {
  switch (c) {
    case U'\u25BA':
      return U'\u25B6';
    case U'\u25C4':
      return U'\u25C0';
    default:
      return c;
  }
}

// Searches the whole chain for the character itself before trying its near twin, so an exact
// pointer in a fallback font beats a twin in the face's own font. For other characters Alternate
// returns its input, and the second pass merely repeats the first.
std::optional<Glyph> FindIn(const std::vector<const PsfFont*>& sources, char32_t c) {
  for (char32_t wanted : {c, Alternate(c)})
    for (const PsfFont* font : sources)
      if (auto glyph = font->Find(wanted)) return glyph;
  return std::nullopt;
}

bool Blank(uint8_t byte) { return byte == 0 || byte == 32 || byte == 255; }
bool CellGraphics(uint8_t byte) { return byte >= 0xB0 && byte <= 0xDF; }

Glyph Apply(Transform transform, const Glyph& glyph) {
  switch (transform) {
    case Transform::None:
      return glyph;
    case Transform::Thin:
      return Thin(glyph);
    case Transform::Slant:
      return Slant(glyph);
    case Transform::RoundCorners:
      return RoundCorners(glyph);
  }
  return glyph;
}

bool HasPixels(const Glyph& glyph) {
  for (uint8_t row : glyph)
    if (row != 0) return true;
  return false;
}

}  // namespace

// The position in this array is the face number, so reordering entries reorders the table.
const std::array<FaceRecipe, 6>& FaceRecipes() {
  static const std::array<FaceRecipe, 6> recipes = {{
      {"plain upright (menus)", {"Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz"}, Transform::None},
      {"light variant of 0", {"Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz"}, Transform::Thin},
      {"narrow serif", {"Uni2-Fixed16.psf.gz", "FullGreek-Fixed16.psf.gz"}, Transform::None},
      {"rounded", {"spleen-8x16.psfu.gz"}, Transform::RoundCorners},
      {"heavy bold",
       {"Uni2-TerminusBold16.psf.gz", "FullGreek-TerminusBold16.psf.gz"},
       Transform::None},
      {"slanted script-like",
       {"Uni2-Terminus16.psf.gz", "FullGreek-Terminus16.psf.gz"},
       Transform::Slant},
  }};
  return recipes;
}

const std::vector<const char*>& FallbackSources() {
  static const std::vector<const char*> sources = {"Uni2-VGA16.psf.gz", "FullGreek-VGA16.psf.gz"};
  return sources;
}

// rfind with position 0 tests only the start of the name. A file from a third package needs its
// own case here, or the error message names the wrong package.
const char* PackageOf(const std::string& source) {
  return source.rfind("spleen-", 0) == 0 ? "fonts-spleen" : "console-setup-linux";
}

bool BuildFace(const std::vector<const PsfFont*>& sources, Transform transform, Face& face,
               std::string& error) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int b = 0; b < 256; ++b) {
    const auto byte = static_cast<uint8_t>(b);
    face[byte] = Glyph{};
    if (Blank(byte)) continue;
    std::optional<Glyph> glyph = FindIn(sources, GlyphCharacter(byte));
    // An empty bitmap counts as missing. FindIn stops at the first font that lists the character,
    // so a later font does not replace an empty glyph.
    if (!glyph || !HasPixels(*glyph)) {
      char text[64];
      std::snprintf(text, sizeof text, "no glyph for code page 437 byte %02Xh (U+%04X)", b,
                    static_cast<unsigned>(GlyphCharacter(byte)));
      error = text;
      return false;
    }
    // Slant, for example, moves row 0 right and row 15 left, so a vertical box line would break by
    // two pixels between one cell and the next.
    face[byte] = CellGraphics(byte) ? *glyph : Apply(transform, *glyph);
    // Slant can push pixels out of the cell: a glyph set only in column 0 of rows 9 to 15 would
    // come out empty.
    if (!HasPixels(face[byte])) {
      char text[64];
      std::snprintf(text, sizeof text, "the transform empties glyph %02Xh", b);
      error = text;
      return false;
    }
  }
  return true;
}

bool BuildFontTable(const std::string& font_dir, std::vector<uint8_t>& table, std::string& error) {
  // Keeps each file parsed once across all faces. Map nodes stay in place when others are
  // inserted, so the pointers held in `chain` survive later loads.
  std::map<std::string, PsfFont> loaded;
  auto load = [&](const std::string& name) -> const PsfFont* {
    auto it = loaded.find(name);
    if (it != loaded.end()) return &it->second;
    PsfFont font;
    if (!LoadPsf(font_dir + "/" + name, font, error)) {
      error += std::string(" (from the Debian package ") + PackageOf(name) + ")";
      return nullptr;
    }
    return &loaded.emplace(name, std::move(font)).first->second;
  };

  table.clear();
  const auto& recipes = FaceRecipes();
  for (size_t f = 0; f < recipes.size(); ++f) {
    std::vector<const PsfFont*> chain;
    for (const auto* list : {&recipes[f].sources, &FallbackSources()}) {
      for (const char* name : *list) {
        const PsfFont* font = load(name);
        if (font == nullptr) return false;
        chain.push_back(font);
      }
    }
    Face face;
    if (!BuildFace(chain, recipes[f].transform, face, error)) {
      error = "face " + std::to_string(f) + " (" + recipes[f].style + "): " + error;
      return false;
    }
    // Each glyph adds 16 bytes, which puts row r of byte b in face f at f * 4096 + b * 16 + r.
    for (const Glyph& glyph : face) table.insert(table.end(), glyph.begin(), glyph.end());
  }
  return true;
}

}  // namespace fontgen
