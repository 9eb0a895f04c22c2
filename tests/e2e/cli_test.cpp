// The programs' own command-line conventions.
#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace {

TEST(CommandLine, HelpAndVersionAnswerAndExitZero) {
  fixtures::TempDir dir;
  for (const char* program : {"vzine", "vzsetup"}) {
    const auto help = fixtures::RunProgram(program, dir.path(), {"--help"});
    EXPECT_EQ(help.exit_code, 0) << program;
    EXPECT_NE(help.out.find("Usage: "), std::string::npos) << program;
    const auto version = fixtures::RunProgram(program, dir.path(), {"--version"});
    EXPECT_EQ(version.exit_code, 0) << program;
    // Searching backwards from position 0 can match only there, so the output must begin with the
    // program's name and a blank.
    EXPECT_EQ(version.out.rfind(std::string(program) + " ", 0), 0u) << version.out;
  }
}

// What Esc does differs by menu, and the help says so, with the way back.
TEST(CommandLine, ReaderHelpSaysWhatEscDoesAndHowToGoBack) {
  fixtures::TempDir dir;
  const auto help = fixtures::RunProgram("vzine", dir.path(), {"--help"});
  // The last phrase contains a line break, so wrapping the help text differently fails this test
  // even when the words stay the same.
  for (const char* said :
       {"Esc in the main menu ends the reader", "beside an article it shows that menu again",
        "\"Retornar ao Menu Anterior\" in a section", "\"Menu Anterior\"\nbeside an article"}) {
    EXPECT_NE(help.out.find(said), std::string::npos) << said << "\n" << help.out;
  }
  // A general promise that Esc goes back would contradict the main menu, where it ends the reader.
  EXPECT_EQ(help.out.find("Esc goes back"), std::string::npos);
}

}  // namespace
