// Checks the bytes of a "VZINE.CMP": the structure header (format byte,
// counts, entries, sections and their owners, offsets) and every article it
// names, line by line up to its end marker.
#pragma once
#include <cstdint>
#include <span>
#include <string>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

constexpr size_t EntryTextBytes = 60;
constexpr size_t EntryOffsetBytes = 11;
constexpr size_t EntryBytes = EntryTextBytes + EntryOffsetBytes;
constexpr uint8_t MaxMainEntries = 20;
constexpr uint8_t MaxSections = 20;
constexpr uint8_t MaxSectionArticles = 9;

// Adds what is wrong to `findings`, naming `file` and byte offsets in it.
void CheckPages(std::span<const uint8_t> pages, const std::string& file, Findings& findings);

}  // namespace vzmake
