// Stored bytes back into the markup the builder reads (article_markup.h,
// menu_source.h): text as UTF-8, control codes as {c N}, {f N}, {b N} and
// {n}, and every byte that has no such form as a {x HH} escape, so that the
// builder stores exactly these bytes again.
#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace vzmake {

// One stored article line (without its 0 terminator) as a source line.
std::string LineMarkup(std::span<const uint8_t> line);

// A menu text or offset field: the blanks at its ends, "#", "=", "@" and
// every byte without a text character escaped, so that the menu file's
// syntax and its trimming leave the bytes as they are.
std::string EscapedMenuText(std::string_view cp437);

}  // namespace vzmake
