// The bytes of VZINE.CMP from the parsed menu file and the article sources:
// the structure header, whose size follows from the counts, then the
// articles, either in the order the entries first name them (an article
// named twice is stored once) or as the menu file's article and gap lines
// lay them out.
#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

#include "tools/vzmake/build/menu_source.h"
#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

// False, with the refusals in `findings`, when an article cannot be stored.
bool BuildPages(const MenuSource& menu, const std::filesystem::path& source, Findings& findings,
                std::vector<uint8_t>& pages);

}  // namespace vzmake
