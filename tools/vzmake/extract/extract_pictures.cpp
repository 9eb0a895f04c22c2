/*
 * Turns a stored picture into a PNG and decides by trial which file the menu should name. The
 * picture is decoded, written as PNG, loaded again through the builder's own loader and encoded as
 * PCX; only if that equals the stored bytes is the PNG named. Each other way out keeps the stored
 * PCX or, with nothing stored, just its name. Background and pointer share this path and differ in
 * their palette, transparency and loader.
 */
#include "tools/vzmake/extract/extract_pictures.h"

#include "platform/host/png_file.h"
#include "tools/vzmake/build/picture_source.h"
#include "tools/vzmake/check/diagnostics.h"
#include "tools/vzmake/check/pcx_picture.h"
#include "tools/vzmake/staged_directory.h"

namespace vzmake {
namespace {

namespace fs = std::filesystem;

std::array<uint8_t, 768> Greys() {
  std::array<uint8_t, 768> palette{};
  // Three neighbouring bytes share one value, so entry 0 is 0, 0, 0 and entry 255 is 255, 255,
  // 255.
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<uint8_t>(i / 3);
  return palette;
}

// The picture in its colours, four bytes a pixel; colour 0 is transparent
// in a pointer.
std::vector<uint8_t> Rgba(const Picture& picture, const std::array<uint8_t, 768>& palette,
                          bool transparent_zero) {
  std::vector<uint8_t> rgba;
  rgba.reserve(picture.pixels.size() * 4);
  for (const uint8_t p : picture.pixels) {
    // A pixel is an index of at most 255, so the last byte read is 255 * 3 + 2 = 767, the end of
    // the palette.
    rgba.insert(rgba.end(), {palette[p * 3], palette[p * 3 + 1], palette[p * 3 + 2],
                             static_cast<uint8_t>(transparent_zero && p == 0 ? 0 : 255)});
  }
  return rgba;
}

// Gathers the result in one member that the finishing methods move out, so an object serves for a
// single picture and one finishing call.
class Extractor {
 public:
  Extractor(const fs::path& dir, const std::string& stem) : dir_(dir), stem_(stem) {}

  // Writes the PNG; `rebuild` gives what the builder would store from it.
  template <typename Rebuild>
  PictureSource Run(const std::vector<uint8_t>& bytes, const Picture& picture,
                    const std::array<uint8_t, 768>& palette, bool pointer, Rebuild rebuild) {
    const std::string png = stem_ + ".png";
    std::string error;
    if (!platform::WritePngFileRgba((dir_ / png).string(), picture.width, picture.height,
                                    Rgba(picture, palette, pointer), error)) {
      out_.ok = false;
      out_.error = png + ": " + error;
      out_.notes.push_back(out_.error);
      // The stored bytes are still worth saving when the PNG fails. The result stays marked as
      // failed even if this second write succeeds.
      return KeepPcx(bytes);
    }
    // What the loader reports is dropped: a PNG it rejects simply leads to the PCX being kept, and
    // the note below tells the user.
    Findings ignored;
    const std::optional<Picture> again = rebuild((dir_ / png).string(), png, ignored);
    // The whole encoded file is compared, not the pixels, since the same pixels can be packed into
    // different PCX bytes.
    if (again && PcxFileOf(*again) == bytes) {
      out_.name = png;
      return std::move(out_);
    }
    out_.notes.push_back(png + " shows " + stem_ +
                         ".pcx, which is kept: built from the PNG it would not be the same bytes");
    return KeepPcx(bytes);
  }

  PictureSource KeepPcx(const std::vector<uint8_t>& bytes) {
    out_.name = stem_ + ".pcx";
    if (std::string why; !WriteFileBytes(dir_ / out_.name, bytes, why)) {
      out_.ok = false;
      out_.error = why;
      out_.notes.push_back(why);
    }
    return std::move(out_);
  }

  // The menu file needs a name even here, so the PCX is named though no file is written. This does
  // not count as a write failure, and ok stays true.
  PictureSource Missing() {
    out_.name = stem_ + ".pcx";
    out_.notes.push_back(out_.name + ": the issue has no such picture");
    return std::move(out_);
  }

  PictureSource Undecodable(const std::vector<uint8_t>& bytes, const std::string& error) {
    out_.notes.push_back(stem_ + ".pcx is the stored file as it is (" + error + ")");
    return KeepPcx(bytes);
  }

 private:
  fs::path dir_;
  std::string stem_;
  PictureSource out_;
};

}  // namespace

PictureSource ExtractBackground(const std::optional<std::vector<uint8_t>>& bytes,
                                const fs::path& dir, const std::string& stem) {
  Extractor extractor(dir, stem);
  if (!bytes) return extractor.Missing();
  std::string error;
  const std::optional<Picture> picture = DecodePcx(*bytes, error);
  if (!picture) return extractor.Undecodable(*bytes, error);
  // Without a palette the indices have no colours to show, so no PNG is made. The pointer does not
  // need this test because it has substitutes.
  if (!picture->palette) return extractor.Undecodable(*bytes, "no palette block");
  return extractor.Run(*bytes, *picture, *picture->palette, false,
                       [](const std::string& path, const std::string& name, Findings& findings) {
                         return LoadBackground(path, name, findings);
                       });
}

PictureSource ExtractPointer(const std::optional<std::vector<uint8_t>>& bytes,
                             const std::optional<std::array<uint8_t, 768>>& background_palette,
                             const fs::path& dir, const std::string& stem) {
  Extractor extractor(dir, stem);
  if (!bytes) return extractor.Missing();
  std::string error;
  const std::optional<Picture> picture = DecodePcx(*bytes, error);
  if (!picture) return extractor.Undecodable(*bytes, error);
  const std::array<uint8_t, 768> palette = background_palette ? *background_palette
                                           : picture->palette ? *picture->palette
                                                              : Greys();
  return extractor.Run(*bytes, *picture, palette, true,
                       [&](const std::string& path, const std::string& name,
                           Findings& findings) -> std::optional<Picture> {
                         // Giving nothing back makes Run keep the PCX, while the PNG written
                         // before stays as a view of it.
                         if (!background_palette)
                           return std::nullopt;  // no background to build it against
                         return LoadPointer(path, name, *background_palette, findings);
                       });
}

}  // namespace vzmake
