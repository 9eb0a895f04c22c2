// The reader's two failure reporters: the I/O-error line and the fatal
// graphics-error screen, byte for byte as they reach standard output.
#include "app/error_report.h"

#include <gtest/gtest.h>

#include <string>

#include "gfx/graph_error.h"
#include "platform/program.h"
#include "tests/support/scratch_drive.h"

namespace {

class ErrorReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::StartTestMachine();
    // Takes away an error left pending by an earlier test, which CheckGraphicsError would
    // otherwise report here.
    gfx::TakeGraphError();
  }
};

TEST_F(ErrorReportTest, IoErrorLinesByCode) {
  // Code 0 must return false and print nothing. Codes in the table give their own text and the
  // file name; the others also return true but print only the number.
  struct Case {
    uint16_t code;
    bool reported;
    const char* out;
  } cases[] = {
      {0, false, ""},
      {2, true, "\nError : Arquivo nao encontrado -> VZINE.CMP\n"},
      {3, true, "\nError : Path invalido -> VZINE.CMP\n"},
      {5, true, "\nError : Accesso negado -> VZINE.CMP\n"},
      {6, true, "\nError : Handle de arquivo invalido -> VZINE.CMP\n"},
      {8, true, "\nError : Memoria Insuficiente -> VZINE.CMP\n"},
      {10, true, "\nError : Ambiente Invalido -> VZINE.CMP\n"},
      {11, true, "\nError : Formato Invalido -> VZINE.CMP\n"},
      {12, true, "\nError : Nao ha mais arquivos -> VZINE.CMP\n"},
      // Codes outside the table: the number right-aligned in three columns.
      {4, true, "ERRO DESCONHECIDO NUMERO :   4\n"},
      {18, true, "ERRO DESCONHECIDO NUMERO :  18\n"},
      {100, true, "ERRO DESCONHECIDO NUMERO : 100\n"},
      {1234, true, "ERRO DESCONHECIDO NUMERO : 1234\n"},
  };
  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    // Only the call runs while output is captured, so the comparison covers the leading and
    // closing line feeds as well.
    const bool reported = app::ReportIoError(c.code, "VZINE.CMP");
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(reported, c.reported) << c.code;
    EXPECT_EQ(out, c.out) << c.code;
  }
}

TEST_F(ErrorReportTest, NoGraphicsErrorReturnsSilently) {
  testing::internal::CaptureStdout();
  // A ProgramExit thrown here would fail the test, so a plain return is checked as well as the
  // silence.
  app::CheckGraphicsError();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST_F(ErrorReportTest, GraphicsErrorScreenShowsTheSignedCodeAndEnds) {
  struct Case {
    gfx::GraphCode code;
    const char* number;
    const char* message;
  } cases[] = {
      {gfx::GraphCode::Undefined, "-1", "Erro grafico indefinido !"},
      {gfx::GraphCode::BadFormat, "6", "Formato de arquivo invalido !"},
      {gfx::GraphCode::NoMouse, "7", "Driver do Mouse nao instalado !"},
  };
  for (const Case& c : cases) {
    gfx::SetGraphError(c.code);
    testing::internal::CaptureStdout();
    // -1 marks a call that returned without ending the program; expecting 0 below thus checks both
    // that ProgramExit was thrown and the code it carries.
    int exit_code = -1;
    try {
      app::CheckGraphicsError();
    } catch (const platform::ProgramExit& exit) {
      exit_code = exit.code;
    }
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(exit_code, 0) << c.number;
    EXPECT_EQ(out, "Atencao, ocorreu um ERRO no Velozine :\n\nErro numero " +
                       std::string(c.number) + " -> " + c.message + ".\n\n");
    // Reporting must also use up the error; left pending, it would be seen again by the next
    // check.
    EXPECT_FALSE(gfx::GraphErrorPending()) << "the code is taken";
  }
}

}  // namespace
