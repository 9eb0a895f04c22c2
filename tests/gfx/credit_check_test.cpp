// The start-up credit check with the pass phrase of this build.
#include "gfx/credit_check.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/graph_error.h"
#include "gfx/toolkit_init.h"
#include "platform/program.h"

namespace gfx {
namespace {

constexpr const char* PassPhrase = "LuaCheia";
// Line ends as the console writes them are its own business: compared
// without carriage returns.
const std::string CreditLine =
    "\nLeitor e tocador VZine v1.1 \xC3\x9F"
    "7 - feito em C++20 -\n";  // UTF-8 sharp s

// Drops every carriage return, not just those before a line feed.
std::string WithoutCr(std::string text) {
  std::erase(text, '\r');
  return text;
}

// The code stays -1 when the check returns normally, so it cannot be mistaken for an exit with
// code 0.
struct Outcome {
  bool ended = false;
  int code = -1;
  std::string output;
};

// Takes the data by reference because the check alters it; a caller that wants a fresh start must
// make a new CreditData.
Outcome Check(const std::string& parameter, CreditData& data) {
  Outcome outcome;
  testing::internal::CaptureStdout();
  // The end of the program arrives here as an exception. Catching it lets the capture be closed on
  // both paths.
  try {
    CreditCheck(parameter, data);
  } catch (const platform::ProgramExit& e) {
    outcome.ended = true;
    outcome.code = e.code;
  }
  // Text still in stdout's buffer must reach the capture before it is read back.
  std::fflush(stdout);
  outcome.output = WithoutCr(testing::internal::GetCapturedStdout());
  return outcome;
}

TEST(CreditCheck, ThePassPhrasePrintsTheCreditAndEndsWithCodeZero) {
  CreditData data = MakeCreditData();
  const Outcome outcome = Check(PassPhrase, data);
  EXPECT_TRUE(outcome.ended);
  EXPECT_EQ(outcome.code, 0);
  EXPECT_EQ(outcome.output, CreditLine);
}

TEST(CreditCheck, OtherParametersChangeNothing) {
  // Near misses: nothing, one letter short, one too many, a wrong last letter and a wrong case in
  // the first.
  for (const std::string parameter : {"", "LuaChei", "LuaCheiaa", "LuaCheib", "luaCheia"}) {
    CreditData data = MakeCreditData();
    const Outcome outcome = Check(parameter, data);
    EXPECT_FALSE(outcome.ended) << parameter;
    EXPECT_EQ(outcome.output, "") << parameter;
  }
}

TEST(CreditCheck, PhraseAndCreditAreNotStoredInPlainForm) {
  const CreditData data = MakeCreditData();
  // Element 0 holds the length and the text starts at 1. The credit is cut to its stored length,
  // so anything behind it is left out.
  const std::string phrase(data.PassPhrase.begin() + 1, data.PassPhrase.end());
  const std::string credit(data.Credit.begin() + 1, data.Credit.begin() + 1 + data.Credit[0]);
  EXPECT_EQ(data.PassPhrase[0], 8);
  EXPECT_EQ(data.Credit[0], 41);
  EXPECT_NE(phrase, PassPhrase);
  EXPECT_EQ(credit.find("tocador"), std::string::npos);
}

// The phrase is restored in place, as the check runs once per program: a
// second look with the same copy sees it scrambled again.
TEST(CreditCheck, RestoringThePhraseChangesTheStoredCopy) {
  CreditData data = MakeCreditData();
  // A parameter that does not match restores the phrase all the same, so the right phrase fails in
  // the second call.
  EXPECT_FALSE(Check("12345678", data).ended);
  EXPECT_EQ(std::string(data.PassPhrase.begin() + 1, data.PassPhrase.end()), PassPhrase);
  EXPECT_FALSE(Check(PassPhrase, data).ended);
}

// Runs a whole program around InitToolkit. `body_ran` is set only if InitToolkit returns, which
// tells going on from ending early.
int RunWithParameter(const char* parameter, bool* body_ran) {
  setenv("VZ_HEADLESS", "1", 1);
  std::string argv0 = "vzine";
  std::string argv1 = parameter;
  char* argv[] = {argv0.data(), argv1.data(), nullptr};
  const int code = platform::RunProgram(2, argv, [&] {
    // Leaves an error behind on purpose, so that the 0 expected below proves that InitToolkit
    // cleared it.
    SetGraphError(GraphCode::BadFormat);
    InitToolkit();
    EXPECT_EQ(GraphErrorCode(), 0);
    *body_ran = true;
  });
  unsetenv("VZ_HEADLESS");
  return code;
}

TEST(InitToolkit, RunsTheCheckOnTheFirstParameterFirst) {
  bool body_ran = false;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunWithParameter(PassPhrase, &body_ran), 0);
  EXPECT_EQ(WithoutCr(testing::internal::GetCapturedStdout()), CreditLine);
  // The exit code is 0 whether or not the phrase matches, so this flag and the output are what
  // tell the two apart.
  EXPECT_FALSE(body_ran);
}

TEST(InitToolkit, AWrongParameterGoesOnWithAClearGraphError) {
  bool body_ran = false;
  testing::internal::CaptureStdout();
  EXPECT_EQ(RunWithParameter("C:\\MODS", &body_ran), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_TRUE(body_ran);
}

}  // namespace
}  // namespace gfx
