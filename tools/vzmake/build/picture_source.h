// The pictures of an issue's sources, PNG or PCX, made into what the reader
// loads: the background as an 8-bit PCX with its palette, in which the
// entries the reader sets for itself hold its own colours and no pixel uses
// them; the pointer as an 8-bit PCX in the background's colours, colour 0
// transparent.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tools/vzmake/check/diagnostics.h"
#include "tools/vzmake/check/pcx_picture.h"

namespace vzmake {

// A PNG background is reduced to the free entries; entry 0 (menu titles)
// becomes black and entry 255 (the selected entry) white, which read on every
// menu face. A PCX background keeps its own palette (warnings tell where it
// clashes with the reader's entries).
std::optional<Picture> LoadBackground(const std::string& path, const std::string& name,
                                      Findings& findings);

// A PNG pointer is mapped onto the background's palette (pixels with less
// than half alpha become 0, transparent); a PCX pointer keeps its indices.
std::optional<Picture> LoadPointer(const std::string& path, const std::string& name,
                                   const std::array<uint8_t, 768>& background_palette,
                                   Findings& findings);

// The picture as the PCX file the reader loads.
std::vector<uint8_t> PcxFileOf(const Picture& picture);

// What the issue stores for a picture loaded from `path`: a PCX source as it
// is (it rebuilds an extracted issue byte for byte), a PNG one encoded.
std::vector<uint8_t> StoredPicture(const std::filesystem::path& path, const Picture& picture);

}  // namespace vzmake
