#include "interactive.h"

#include <iostream>
#include <string>

#include "setup_options.h"

namespace vzsetup {
namespace {

bool ReadLine(std::istream& in, std::ostream& out, const char* prompt, std::string& line) {
  out << prompt << std::flush;
  if (!std::getline(in, line)) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return true;
}

void ShowMenu(const app::ConfigRecord& r, std::ostream& out) {
  out << "\nVZSETUP - configuracao do som do VZINE\n\n"
      << " 1. Dispositivo de som : " << DeviceLabel(r.SoundDevice) << "\n"
      << " 2. Taxa de mixagem    : " << app::MixRateFromRow(r.MixRateRow) << " Hz\n"
      << " 3. Canal DMA (SB)     : " << int{r.SbDma} << "\n"
      << " 4. IRQ (SB)           : " << int{r.SbIrq} << "\n"
      << " 5. Filtro de saida    : " << (r.FilterOn() ? "ligado" : "desligado") << "\n"
      << " 6. Reduzir samples    : " << (r.HalveSamples() ? "sim" : "nao") << "\n"
      << " 7. Gravar e sair\n"
      << " 8. Sair sem gravar\n";
}

// Asks for a value until it is accepted or input ends.
bool AskChange(const std::string& name, const char* prompt, app::ConfigRecord& record,
               std::istream& in, std::ostream& out) {
  std::string value;
  while (ReadLine(in, out, prompt, value)) {
    if (value.empty()) return true;  // keep the current value
    if (auto why = ApplyChange(name + "=" + value, record)) {
      out << "Valor invalido: " << *why << "\n";
      continue;
    }
    return true;
  }
  return false;
}

bool AskDevice(app::ConfigRecord& record, std::istream& in, std::ostream& out) {
  out << "\n 0. sem musica\n";
  for (size_t row = 0; row < app::DeviceNameTable.size(); ++row) {
    out << (row + 1 < 10 ? "  " : " ") << row + 1 << ". " << app::DeviceNameTable[row] << "\n";
  }
  std::string value;
  while (ReadLine(in, out, "Dispositivo (0-15) : ", value)) {
    if (value.empty()) return true;
    const bool digits = value.find_first_not_of("0123456789") == std::string::npos;
    const int row = digits && value.size() <= 2 ? std::stoi(value) : -1;
    if (row >= 0 && row <= static_cast<int>(app::DeviceNameTable.size())) {
      record.SoundDevice = static_cast<uint8_t>(row + 1);
      return true;
    }
    out << "Valor invalido: escolha um numero de 0 a 15\n";
  }
  return false;
}

}  // namespace

bool RunMenu(app::ConfigRecord& record, std::istream& in, std::ostream& out) {
  for (;;) {
    ShowMenu(record, out);
    std::string choice;
    if (!ReadLine(in, out, "Escolha : ", choice)) return false;
    bool more = true;
    if (choice == "1")
      more = AskDevice(record, in, out);
    else if (choice == "2")
      more = AskChange("rate", "Taxa (10000-22000 Hz) : ", record, in, out);
    else if (choice == "3")
      more = AskChange("dma", "Canal DMA (0, 1, 3) : ", record, in, out);
    else if (choice == "4")
      more = AskChange("irq", "IRQ (2, 3, 5, 7, 10) : ", record, in, out);
    else if (choice == "5")
      more = AskChange("filter", "Filtro (sim/nao) : ", record, in, out);
    else if (choice == "6")
      more = AskChange("halve", "Reduzir (sim/nao) : ", record, in, out);
    else if (choice == "7")
      return true;
    else if (choice == "8")
      return false;
    else
      out << "Escolha invalida: digite um numero de 1 a 8\n";
    if (!more) return false;
  }
}

}  // namespace vzsetup
