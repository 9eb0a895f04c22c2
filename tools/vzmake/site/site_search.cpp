/*
 * Turns articles into search entries and writes the index as JSON text, touching no files itself.
 * MakeSearchDoc splits stored lines into folded words and display text; SearchFiles gathers the
 * postings of each word over all articles, spreads the terms over shards by TermHash, and returns
 * a map from path to content. Article numbers are positions in `docs`, so the caller must settle
 * that order first.
 */
#include "tools/vzmake/site/site_search.h"

#include <algorithm>
#include <cstdio>
#include <unordered_map>

#include "platform/dos/cp437.h"
#include "tools/vzmake/site/site_words.h"

namespace vzmake::site {
namespace {

// A shard of about this many bytes of postings: a one-word query loads one.
constexpr size_t kShardTarget = 48 * 1024;
// Hex3 pads shard names to three digits, and the last of 4096 shards is just "fff".
constexpr size_t kMaxShards = 4096;

std::string Number(uint64_t n) { return std::to_string(n); }

std::string Hex3(size_t n) {
  char text[8];
  std::snprintf(text, sizeof text, "%03zx", n);
  return text;
}

// A term's postings as the shard stores them.
struct Postings {
  std::string encoded;
  uint32_t last_doc = 0;
  bool any = false;
};

}  // namespace

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    const auto u = static_cast<uint8_t>(c);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(c);
    } else if (u < 0x20 || c == '<' || c == '>' || c == '&') {
      char code[8];
      std::snprintf(code, sizeof code, "\\u%04x", u);
      out += code;
    } else {
      out.push_back(c);
    }
  }
  return out + "\"";
}

uint32_t TermHash(std::string_view term) {
  uint32_t h = 2166136261u;
  for (char c : term) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return h;
}

SearchDoc MakeSearchDoc(const std::vector<std::string>& stored_lines) {
  SearchDoc doc;
  for (const std::string& stored : stored_lines) {
    const std::string plain = PlainLine(stored);
    // Taken before the line's words are added: lines of 3, 0 and 2 words give 0, 3 and 3, so a
    // line without words shares the number of the next.
    doc.line_words.push_back(static_cast<uint32_t>(doc.words.size()));
    for (Word& word : Words(plain)) doc.words.push_back(std::move(word.folded));
    doc.lines.push_back(platform::Cp437ToUtf8(plain));
  }
  return doc;
}

std::map<std::string, std::string> SearchFiles(const std::vector<SearchIssue>& issues,
                                               const std::vector<SearchDoc>& docs,
                                               size_t* shard_count) {
  std::unordered_map<std::string, Postings> terms;
  size_t total = 0;
  for (size_t d = 0; d < docs.size(); ++d) {
    // The places of each word of the article, in order (the index keeps
    // how many and the first).
    std::unordered_map<std::string_view, std::vector<uint32_t>> places;
    const auto& words = docs[d].words;
    for (size_t w = 0; w < words.size(); ++w) places[words[w]].push_back(static_cast<uint32_t>(w));
    for (auto& [word, at] : places) {
      Postings& p = terms[std::string(word)];
      std::string& e = p.encoded;
      const size_t before = e.size();
      if (p.any) e.push_back(',');
      // A word found three times in article 2, first at place 7, and once in article 5, at place
      // 0, gives "2,3,7,3,1,0": the second 3 is the step from 2 to 5. Walking `docs` in order
      // keeps the steps from going negative.
      e += Number(d - p.last_doc) + "," + Number(at.size()) + "," + Number(at.front());
      p.last_doc = static_cast<uint32_t>(d);
      p.any = true;
      total += e.size() - before;
    }
  }
  // Doubled until the average shard is within the target: 200000 bytes of postings give 8 shards,
  // as 200000 / 4 is still above 49152.
  size_t shards = 1;
  while (shards < kMaxShards && total / shards > kShardTarget) shards *= 2;
  if (shard_count) *shard_count = shards;

  // Each shard's terms in order, so that the same site gives the same bytes.
  std::vector<std::vector<std::pair<std::string_view, const Postings*>>> by_shard(shards);
  for (const auto& [term, postings] : terms) {
    by_shard[TermHash(term) % shards].emplace_back(term, &postings);
  }
  std::map<std::string, std::string> files;
  for (size_t s = 0; s < shards; ++s) {
    auto& list = by_shard[s];
    // The terms are distinct, so the order never falls to the pointers, which can differ from run
    // to run.
    std::sort(list.begin(), list.end());
    std::string json = "{";
    for (size_t k = 0; k < list.size(); ++k) {
      json += (k ? ",\n" : "") + JsonString(list[k].first) + ":[" + list[k].second->encoded + "]";
    }
    // An empty shard is written too, as "{}", so that any term's hash leads to a file.
    files["search/i/" + Hex3(s) + ".json"] = json + "}\n";
  }

  for (size_t first = 0; first < docs.size(); first += DocChunk) {
    std::string json = "[";
    for (size_t d = first; d < std::min(docs.size(), first + DocChunk); ++d) {
      const SearchDoc& doc = docs[d];
      json += (d > first ? ",\n[" : "[") + Number(doc.issue) + "," + JsonString(doc.section) + "," +
              JsonString(doc.title) + "," + JsonString(doc.html) + "," + JsonString(doc.open) +
              "," + Number(doc.words.size()) + "]";
    }
    // 130 articles make files 0, 1 and 2, the last holding two; article N is in file N / DocChunk.
    files["search/d/" + Number(first / DocChunk) + ".json"] = json + "]\n";
  }
  for (size_t d = 0; d < docs.size(); ++d) {
    const SearchDoc& doc = docs[d];
    std::string json = "{\"w\":[";
    for (size_t k = 0; k < doc.line_words.size(); ++k) {
      json += (k ? "," : "") + Number(doc.line_words[k]);
    }
    json += "],\n\"l\":[";
    for (size_t k = 0; k < doc.lines.size(); ++k) {
      json += (k ? ",\n" : "") + JsonString(doc.lines[k]);
    }
    files["search/t/" + Number(d) + ".json"] = json + "]}\n";
  }

  std::string meta = "{\"docs\":" + Number(docs.size()) + ",\"shards\":" + Number(shards) +
                     ",\"chunk\":" + Number(DocChunk) + ",\n\"issues\":[";
  for (size_t k = 0; k < issues.size(); ++k) {
    meta +=
        (k ? ",\n[" : "[") + JsonString(issues[k].title) + "," + JsonString(issues[k].folder) + "]";
  }
  files["search/meta.json"] = meta + "]}\n";
  return files;
}

}  // namespace vzmake::site
