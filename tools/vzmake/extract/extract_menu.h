// The menu file ("structure.txt") of an issue taken apart: entries written
// so that the builder stores their text and offset field as they were, and
// the article and gap lines only where the builder's own order would not
// give the stored articles' area again.
#pragma once
#include <string>
#include <vector>

#include "tools/vzmake/extract/extract_pages.h"

namespace vzmake {

// `notes` become comments at the top, one a line.
std::string MenuFileOf(const StoredPages& pages, const std::string& background,
                       const std::string& pointer, const std::vector<std::string>& notes);

}  // namespace vzmake
