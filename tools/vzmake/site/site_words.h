// The words of article text for the site's search: the plain text of a
// stored line as the reader shows it, and its words folded so that case and
// the accents of code page 437 do not matter ("AÇÃO", "ação" and "acao" are
// one word). The search page folds what is typed with the table FoldTable
// gives, so both sides agree on every character of the code page.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vzmake::site {

// A stored article line (terminator included) as the characters it shows,
// in code page 437: codes and their parameter bytes left out, each blank cell
// a space, trailing blanks dropped.
std::string PlainLine(std::string_view line);

// True for a byte that is part of a word: a digit, or a letter of the code
// page (the Latin letters with or without accents and the Greek ones).
bool IsWordByte(uint8_t byte);

// The folded form of a word byte, in UTF-8: lower case without accents
// ('Ç' and 'ç' give "c", 'Æ' gives "æ"). Empty for a byte that is no word byte.
std::string_view FoldByte(uint8_t byte);

struct Word {
  std::string folded;  // UTF-8
  size_t begin = 0;    // byte range in the code page 437 text
  size_t end = 0;
};

// The words of code page 437 text, in order.
std::vector<Word> Words(std::string_view cp437);

// Every word byte's character (UTF-8) and its folded form, for the page.
std::vector<std::pair<std::string, std::string>> FoldTable();

}  // namespace vzmake::site

namespace vzmake::site {

// A menu entry's text (code page 437) as UTF-8: its colour codes dropped,
// control bytes as spaces, trimmed.
std::string MenuText(std::string_view cp437);

}  // namespace vzmake::site
