// Writes the sources of a large issue for vzmake: 20 articles of 10 pages
// (290 lines) each, in four sections of five, every line with justified
// spaces and many with colour, face and framed-span codes. The pictures are
// named background.pcx and pointer.pcx; the caller puts them beside.
//
//   bench_write_big_issue SRC_DIR
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr int kSections = 4;
constexpr int kArticlesPerSection = 5;
constexpr int kLines = 290;  // 10 pages of 29 lines

const char* const kWords[] = {"revista", "disco", "pagina", "musica", "fundo", "menu",
                              "leitura", "texto", "fonte",  "cor",    "linha", "quadro"};

// One line of about 55 cells: words, and a code every few lines.
std::string Line(int article, int n) {
  std::string line;
  if (n % 7 == 0) line += "{c " + std::to_string(1 + (n + article) % 15) + "}";
  if (n % 11 == 0) line += "{f " + std::to_string(1 + (n + article) % 5) + "}";
  size_t cells = 0;
  for (int w = 0; cells < 48; ++w) {
    const std::string word = kWords[(n * 5 + w * 3 + article) % 12];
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
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_write_big_issue SRC_DIR\n");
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
      for (int n = 1; n <= kLines; ++n) text << Line(article, n) << "\n";
    }
  }
  structure << "main Sair\n";
  return structure ? 0 : 1;
}
