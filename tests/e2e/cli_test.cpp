// The programs' own command-line conventions.
#include <gtest/gtest.h>

#include "tests/support/program_run.h"

namespace {

// Runs both programs in one temporary directory, each with --help and then --version, and checks
// the exit code and output of every run.
TEST(CommandLine, HelpAndVersionAnswerAndExitZero) {
  fixtures::TempDir dir;
  for (const char* program : {"vzine", "vzsetup"}) {
    const auto help = fixtures::RunProgram(program, dir.path(), {"--help"});
    EXPECT_EQ(help.exit_code, 0) << program;
    EXPECT_NE(help.out.find("Usage: "), std::string::npos) << program;
    const auto version = fixtures::RunProgram(program, dir.path(), {"--version"});
    EXPECT_EQ(version.exit_code, 0) << program;
    // Searching backwards from position 0 can match only there, so this tests a prefix.
    EXPECT_EQ(version.out.rfind(std::string(program) + " ", 0), 0u) << version.out;
  }
}

}  // namespace
