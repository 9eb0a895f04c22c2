// search.html and search.js: full-text search over a site's articles in the
// browser, from the index of site_search.h, with no server and no reader.
#pragma once
#include <string>

namespace vzmake::site {

std::string SearchPage();
std::string SearchScript();

}  // namespace vzmake::site
