// Writes the sources of a large issue for vzmake: 20 articles of 10 pages
// (290 lines) each, in four sections of five, every line with justified
// spaces and many with colour, face and framed-span codes. The pictures are
// named background.pcx and pointer.pcx; the caller puts them beside.
//
//   bench_write_big_issue SRC_DIR [SEED [LINES]]
//
// With a SEED, the text varies from issue to issue as a magazine's does:
// every other word is drawn from some 50,000 made-up words, the common ones
// far more often than the rare ones, and the articles have LINES lines
// (290 unless given).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kSections = 4;
constexpr int kArticlesPerSection = 5;
constexpr int kLines = 290;  // 10 pages of 29 lines

// The varied text's seed; 0: the fixed text.
uint32_t seed = 0;

uint32_t Mix(uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  return x ^ (x >> 16);
}

// A made-up word of two to four syllables; small numbers come far more
// often than large ones.
std::string VariedWord(uint32_t key) {
  static const char* const kSyllables[] = {"ba",  "ce",  "di",  "fo",  "gu",  "la",  "me",
                                           "ni",  "po",  "ru",  "sa",  "te",  "vi",  "xo",
                                           "za",  "que", "tra", "lho", "nha", "ser", "cor",
                                           "pan", "dem", "rio", "mos", "bel", "tin", "gal"};
  const uint32_t h = Mix(key);
  uint32_t n = h % (1 + Mix(h) % 50000);
  std::string word;
  for (int k = 0; k < 2 || (n && k < 4); ++k, n /= 28) word += kSyllables[n % 28];
  return word;
}

const char* const kWords[] = {"revista", "disco", "pagina", "musica", "fundo", "menu",
                              "leitura", "texto", "fonte",  "cor",    "linha", "quadro"};

// One line of about 55 cells: words, and a code every few lines.
std::string Line(int article, int n) {
  std::string line;
  if (n % 7 == 0) line += "{c " + std::to_string(1 + (n + article) % 15) + "}";
  if (n % 11 == 0) line += "{f " + std::to_string(1 + (n + article) % 5) + "}";
  size_t cells = 0;
  for (int w = 0; cells < 48; ++w) {
    const std::string word =
        seed && w % 2
            ? VariedWord(Mix(seed) ^ Mix(static_cast<uint32_t>(article * 1000003 + n * 97 + w)))
            : kWords[(n * 5 + w * 3 + article) % 12];
    if (seed && cells + word.size() + 1 > 50) break;  // "fim" ends the line within 55 cells
    if (n % 13 == 0 && w == 2) {
      line += "{b 12}" + word + "{b 12} ";
    } else {
      line += word + " ";
    }
    cells += word.size() + 1;
  }
  line += "fim";
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    std::fprintf(stderr, "usage: bench_write_big_issue SRC_DIR [SEED [LINES]]\n");
    return 2;
  }
  seed = argc >= 3 ? static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10)) : 0;
  const int lines = argc >= 4 ? std::atoi(argv[3]) : kLines;
  if (lines < 1) {
    std::fprintf(stderr, "bench_write_big_issue: LINES must be at least 1\n");
    return 2;
  }
  namespace fs = std::filesystem;
  const fs::path dir = argv[1];
  fs::create_directories(dir / "articles");
  std::ofstream structure(dir / "structure.txt");
  structure << "background = background.pcx\npointer = pointer.pcx\n";
  for (int s = 0; s < kSections; ++s) {
    structure << "main Secao " << s + 1 << "\n";
    for (int a = 0; a < kArticlesPerSection; ++a) {
      const int article = s * kArticlesPerSection + a;
      const std::string name = "artigo" + std::to_string(article + 1) + ".txt";
      structure << "sub Artigo " << article + 1 << " = " << name << "\n";
      std::ofstream text(dir / "articles" / name);
      for (int n = 1; n <= lines; ++n) text << Line(article, n) << "\n";
    }
  }
  structure << "main Sair\n";
  return structure ? 0 : 1;
}
