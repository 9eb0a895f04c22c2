// search.html and search.js: full-text search over a site's articles in the
// browser, from the index of site_search.h, with no server and no reader.
#pragma once
#include <cstddef>
#include <string>

namespace vzmake::site {

// The page for a site of `docs` articles whose index has `shards` shards.
std::string SearchPage(size_t docs, size_t shards);
std::string SearchScript();

}  // namespace vzmake::site
