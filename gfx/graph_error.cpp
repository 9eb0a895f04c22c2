#include "gfx/graph_error.h"

#include <array>
#include <atomic>

namespace gfx {
namespace {

// The pointer's drawing at interrupt time can store a code too.
std::atomic<uint8_t> graph_error{0};

// Entries for codes -1 .. 7, in that order.
constexpr std::array<std::string_view, 9> kMessages = {
    "Erro grafico indefinido !",
    "Erro nao grafico !",
    "Video incompativel !",
    "Nao posso usar esse modo de video !",
    "Memoria insuficiente !",
    "Espaco em disco insuficiente !",
    "Erro de arquivo ! (nao encontrado,et",  // cut to the table's 36 characters
    "Formato de arquivo invalido !",
    "Driver do Mouse nao instalado !",
};

constexpr bool MessagesFit() {
  for (std::string_view m : kMessages) {
    if (m.size() > GraphMessageCapacity) return false;
  }
  return true;
}
static_assert(MessagesFit());
static_assert(kMessages[6].size() == GraphMessageCapacity);

}  // namespace

void SetGraphError(GraphCode code) { graph_error.store(static_cast<uint8_t>(code)); }

uint8_t GraphErrorCode() { return graph_error.load(); }

bool GraphErrorPending() { return graph_error.load() != 0; }

uint8_t TakeGraphError() { return graph_error.exchange(0); }

std::string_view GraphErrorMessage(uint8_t code) {
  int index = static_cast<int8_t>(code) + 1;
  if (index < 0 || index >= static_cast<int>(kMessages.size())) return {};
  return kMessages[index];
}

}  // namespace gfx
