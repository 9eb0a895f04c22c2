/*
 * Copies text up to a zero byte or n bytes, then pads with spaces to exactly n.
 */
#include "player/loader.h"

namespace player {

std::string FixedName(const uint8_t* source, size_t n) {
  std::string name;
  name.reserve(n);
  for (size_t i = 0; i < n && source[i] != 0; ++i) name.push_back(static_cast<char>(source[i]));
  name.resize(n, ' ');
  return name;
}

}  // namespace player
