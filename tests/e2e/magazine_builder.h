// VZINE.CMP files for reader scenarios: a structure header and articles of
// raw lines, with the offsets filled in.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace e2e {

struct TestArticle {
  std::vector<std::string> lines;  // bytes of each line, without its 0 terminator
  bool end_marker = true;          // false: the file ends after the last line
};

struct TestEntry {
  std::string text;
  int article = -1;            // index into the articles, -1 for none
  std::string offset_field{};  // when set: the 11 offset bytes as given
  std::vector<TestEntry> section{};
};

std::vector<uint8_t> PagesFile(const std::vector<TestEntry>& menu,
                               const std::vector<TestArticle>& articles);

// "<prefix> 1" .. "<prefix> <count>".
std::vector<std::string> NumberedLines(const std::string& prefix, int count);

}  // namespace e2e
