// The search index of a site, built once when the site is written and read
// by search.html with no server: every word of every article, folded
// (site_words.h), with the articles that hold it, how often and where
// first. The page matches all the words of a query from the index, and a
// quoted phrase in the text of the articles that hold its words (t/N.json),
// which keeps the index of a word that every article holds to a few bytes an
// article.
//
// Under search/ in the site:
//   meta.json     the article count, the shard count, the issues' titles
//                 and folders (search.html holds the counts too, and
//                 search.js the table it folds typed text with)
//   i/XXX.json    one shard of the terms: {"term": [doc delta, count, first
//                 place, doc delta, ...], ...} (a place counts the words of
//                 the article from 0); a term is in shard FNV-1a(term's
//                 UTF-8) mod the shard count
//   d/NNN.json    the articles DocChunk at a time: [issue, section, title,
//                 html page, reader's open=, word count] each
//   t/N.json      article N's lines as shown (UTF-8) and the word each
//                 starts at, for the snippets
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace vzmake::site {

constexpr size_t DocChunk = 64;

struct SearchDoc {
  size_t issue = 0;                // index into the issue list
  std::string section;             // the main entry's text (UTF-8), empty for an article of its own
  std::string title;               // the article's title (UTF-8)
  std::string html;                // its html page, relative to the site
  std::string open;                // the reader's open= for it: "E" or "E.A"
  std::vector<std::string> lines;  // UTF-8, as shown
  std::vector<uint32_t> line_words;  // the index of the first word of each line
  std::vector<std::string> words;    // folded, in order
};

// An article's search entry from its stored lines (code page 437, each with
// its terminator).
SearchDoc MakeSearchDoc(const std::vector<std::string>& stored_lines);

struct SearchIssue {
  std::string title;   // UTF-8
  std::string folder;  // the issue's folder in the site
};

// 32-bit FNV-1a of the bytes.
uint32_t TermHash(std::string_view term);

// The files of search/ (paths relative to the site, "search/meta.json", ...)
// for the documents in order; a document's number is its place in `docs`.
// `shards` (when given) gets the shard count.
std::map<std::string, std::string> SearchFiles(const std::vector<SearchIssue>& issues,
                                               const std::vector<SearchDoc>& docs,
                                               size_t* shards = nullptr);

// `text` as a JSON string, quotes included; '<' and '>' escaped too.
std::string JsonString(std::string_view text);

}  // namespace vzmake::site
