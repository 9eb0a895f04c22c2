/*
 * Works on the pages file one byte at a time; the caller reads each line's first byte itself, to
 * test it for the end marker.
 */
#include "app/article_lines.h"

#include "platform/dos/rtl_file.h"

namespace app {

uint8_t ReadPageByte(platform::File& pages) {
  uint8_t byte = 0;
  pages.Read(&byte);
  return byte;
}

std::string ReadArticleLine(platform::File& pages, uint8_t first) {
  std::string line;
  uint8_t b = first;
  while (b != 0) {
    if (line.size() < MaxLineBytes - 1) line.push_back(static_cast<char>(b));
    b = ReadPageByte(pages);
  }
  line.push_back('\0');
  return line;
}

std::string PlainText(const std::string& line) {
  std::string text;
  for (const char c : line) {
    // Without the cast, bytes of 128 and above would be negative where char is signed, and be
    // dropped.
    if (static_cast<uint8_t>(c) >= 32) text.push_back(c);
  }
  return text;
}

}  // namespace app
