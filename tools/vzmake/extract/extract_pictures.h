// The pictures as sources: a PNG to look at and edit, and the PCX
// kept beside it whenever building from the PNG would not give the stored
// file back byte for byte (a background reduced by median cut never does; a
// pointer does when each pixel is the nearest entry to its own colour). The
// menu file then names the PCX, which the builder stores as it is.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vzmake {

struct PictureSource {
  std::string name;                // the file the menu file names
  std::vector<std::string> notes;  // for the menu file's comments
  bool ok = true;                  // false: a file could not be written
  std::string error;               // then why, as the system says it
};

// `stem` is the file name without its extension ("background"); `bytes`
// the stored picture, nothing when the issue lacks it.
PictureSource ExtractBackground(const std::optional<std::vector<uint8_t>>& bytes,
                                const std::filesystem::path& dir, const std::string& stem);

// The pointer is shown in the background's colours (nothing: the
// background could not be read; the pointer's own palette or greys stand in).
PictureSource ExtractPointer(const std::optional<std::vector<uint8_t>>& bytes,
                             const std::optional<std::array<uint8_t, 768>>& background_palette,
                             const std::filesystem::path& dir, const std::string& stem);

}  // namespace vzmake
