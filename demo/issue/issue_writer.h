// Builds the files of a magazine issue from a structure description and
// article texts: the structure header and pages of VZINE.CMP.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace demo {

struct Entry {
  std::string text;
  std::string article;         // file name of the article, "" for none
  std::vector<Entry> section;  // articles of a main entry's section
};

// Reads "main TEXT [= FILE]" / "sub TEXT = FILE" lines; # starts a comment.
std::vector<Entry> ParseStructure(const std::string& text, std::string& error);

// Turns article markup into page lines: each text line ends in a 0 byte;
// {c N} becomes colour code 3 N, {f N} font code 6 N, {b N} the framed-span
// code 4 N (one opens a frame in colour N, the next closes it) and {n} code
// 5 (no justification after it). A code with the value 0 must end its line:
// the line's 0 terminator is then its parameter. UTF-8 accented letters become their code
// page 437 bytes. 255 ends the article.
std::vector<uint8_t> EncodeArticle(const std::string& text, std::string& error);

// VZINE.CMP: the header, then each article at the offset the header names.
// `articles` maps an article file name to its text.
std::vector<uint8_t> BuildPagesFile(const std::vector<Entry>& menu, const std::string& articles_dir,
                                    std::string& error);

}  // namespace demo
