// Golden frames of a fixture issue: the main menu and an article page (every
// text feature on it), compared pixel for pixel with the PNGs kept beside
// this test. VZ_UPDATE_GOLDEN=1 writes them anew (a reviewed change).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "magazine_builder.h"
#include "reader_screens.h"
#include "tests/support/reader_scenario.h"

namespace {

namespace fs = std::filesystem;

const fs::path kGoldenDir = fs::path(VZ_SOURCE_DIR) / "tests" / "e2e" / "golden";

fixtures::IssueFiles GoldenIssue() {
  fixtures::IssueFiles issue = fixtures::SmallIssue();
  const e2e::TestArticle article{{
      // clang-format off
      "\x03\x0e\x06\x04" "UM ARTIGO DE TESTE",
      "\x03\x0f\x06\x01",
      "Linhas compridas com espacos sao justificadas ate a margem",
      "\x05" "e esta nao, porque tem o codigo que desliga a justificacao.",
      "Uma \x04\x0e" "moldura\x04\x0e no meio da linha.",
      // A 0 parameter is the line's terminator: font 0 from the next line.
      "\x06\x02" "Fonte 2 \x06\x03" "fonte 3 \x06\x05" "fonte 5\x06",
      "fonte 0",
      "\x06\x01\x03\x0c" "vermelho \x03\x0a" "verde \x03\x09" "azul \x03\x0f" "branco",
      // clang-format on
  }};
  issue.pages = e2e::PagesFile(
      {{"Artigo de teste", 0}, {"Secao", -1, "", {{"O mesmo artigo", 0}}}, {"Sair"}}, {article});
  return issue;
}

void ExpectGolden(const fixtures::ReaderScenario& scenario, const std::string& name) {
  const fs::path golden = kGoldenDir / name;
  if (const char* update = std::getenv("VZ_UPDATE_GOLDEN"); update && std::string(update) == "1") {
    fs::create_directories(kGoldenDir);
    fs::copy_file(scenario.Dir() / name, golden, fs::copy_options::overwrite_existing);
    return;
  }
  platform::Frame expected;
  std::string error;
  ASSERT_TRUE(platform::ReadPngFile(golden.string(), expected, error)) << error;
  const platform::Frame shot = scenario.Shot(name);
  EXPECT_TRUE(e2e::SameFrame(shot, expected))
      << name << " differs from " << golden << "; rerun with VZ_UPDATE_GOLDEN=1 if it should";
}

TEST(GoldenFrames, MainMenuAndArticlePage) {
  fixtures::ReaderScenario scenario(GoldenIssue());
  const auto run = scenario.Run(
      "wait 3000\nmouse 630 470\nwait 1000\nshot main_menu.png\nkey Enter\nwait 5000\n"
      "shot article_page.png\n");
  EXPECT_EQ(run.exit_code, 124) << run.err;
  ExpectGolden(scenario, "main_menu.png");
  ExpectGolden(scenario, "article_page.png");
}

}  // namespace
