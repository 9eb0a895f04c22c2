/*
 * Turns error codes into console messages. IoErrorText and ReportIoError search the same table,
 * and ReportIoError leaves it to its caller to end the program. CheckGraphicsError exits by
 * itself, and shuts the graphics down before it prints anything.
 */
#include "app/error_report.h"

#include <array>
#include <string>

#include "app/reader_graphics.h"
#include "app/text_helpers.h"
#include "gfx/graph_error.h"
#include "platform/dos/console.h"
#include "platform/program.h"

namespace app {
namespace {

struct IoMessage {
  uint16_t code;
  const char* text;  // at most 40 characters
};

// The codes have gaps, so the table is searched by value and not indexed; 4, 7 and 9, for example,
// get the unknown-number text.
constexpr std::array<IoMessage, 8> kIoMessages{{
    {2, "Arquivo nao encontrado"},
    {3, "Path invalido"},
    {5, "Accesso negado"},
    {6, "Handle de arquivo invalido"},
    {8, "Memoria Insuficiente"},
    {10, "Ambiente Invalido"},
    {11, "Formato Invalido"},
    {12, "Nao ha mais arquivos"},
}};

}  // namespace

std::string IoErrorText(uint16_t code) {
  for (const IoMessage& message : kIoMessages) {
    if (message.code == code) return message.text;
  }
  return "ERRO DESCONHECIDO NUMERO : " + RightAligned(code, 3);
}

bool ReportIoError(uint16_t code, std::string_view name) {
  if (code == 0) return false;
  for (const IoMessage& message : kIoMessages) {
    if (message.code == code) {
      platform::WriteLn();
      platform::Write("Error : ");
      platform::Write(message.text);
      platform::Write(" -> ");
      platform::Write(name);
      platform::WriteLn();
      return true;
    }
  }
  // Reached only when the table has no such code; this form prints the number but not the name.
  platform::Write("ERRO DESCONHECIDO NUMERO : ");
  platform::Write(RightAligned(code, 3));
  platform::WriteLn();
  return true;
}

void CheckGraphicsError() {
  if (!gfx::GraphErrorPending()) return;
  ShutDownGraphics();
  // The raw byte is kept because the message lookup takes it unsigned, while the printed number is
  // the signed value.
  const uint8_t raw_code = gfx::TakeGraphError();
  // The code is a signed byte: 255 is printed as -1.
  const int code = raw_code < 128 ? raw_code : raw_code - 256;
  platform::WriteLn("Atencao, ocorreu um ERRO no Velozine :");
  platform::WriteLn();
  platform::Write("Erro numero ");
  platform::Write(std::to_string(code));
  platform::Write(" -> ");
  platform::Write(gfx::GraphErrorMessage(raw_code));
  platform::Write(".");
  platform::WriteLn();
  platform::WriteLn();
  platform::Exit(0);
}

}  // namespace app
