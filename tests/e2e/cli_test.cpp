// The programs' own command-line conventions.
#include <gtest/gtest.h>

#include "reader_run.h"

namespace {

TEST(CommandLine, HelpAndVersionAnswerAndExitZero) {
  e2e::TempDir dir;
  for (const char* program : {"vzine", "vzsetup"}) {
    const auto help = e2e::RunProgram(program, dir.path(), {"--help"});
    EXPECT_EQ(help.exit_code, 0) << program;
    EXPECT_NE(help.out.find("Usage: "), std::string::npos) << program;
    const auto version = e2e::RunProgram(program, dir.path(), {"--version"});
    EXPECT_EQ(version.exit_code, 0) << program;
    EXPECT_EQ(version.out.rfind(std::string(program) + " ", 0), 0u) << version.out;
  }
}

}  // namespace
