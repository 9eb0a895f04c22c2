/*
 * Runs a text menu as a loop: show the record, read a choice, change the record in place, and go
 * round again until the user saves, quits or the input ends. Every question goes through one line
 * reader whose false means end of input; the helpers pass that back, and the menu then ends as if
 * nothing was to be saved. Changes land in the caller's record at once and quitting does not undo
 * them, so the caller must go by the result.
 */
#include "interactive.h"

#include <iostream>
#include <string>

#include "setup_options.h"

namespace vzsetup {
namespace {

// Trailing spaces and the carriage return of a DOS line end are dropped, so a line of spaces
// counts as empty. Leading spaces stay.
bool ReadLine(std::istream& in, std::ostream& out, const char* prompt, std::string& line) {
  out << prompt << std::flush;
  if (!std::getline(in, line)) return false;
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return true;
}

void ShowMenu(const app::ConfigRecord& r, std::ostream& out) {
  // Fetched first because the unit is added only to a real rate, not to an "invalid" text.
  const std::string rate = Field(r, app::ConfigField::MixRateRow);
  out << "\nVZSETUP - sound set-up of the VZINE reader\n\n"
      << " 1. Sound device      : " << DeviceLabel(r.SoundDevice) << "\n"
      << " 2. Mixing rate       : " << rate << (rate.starts_with("invalid") ? "" : " Hz") << "\n"
      << " 3. DMA channel (SB)  : " << Field(r, app::ConfigField::SbDma) << "\n"
      << " 4. IRQ (SB)          : " << Field(r, app::ConfigField::SbIrq) << "\n"
      << " 5. Output filter     : " << (r.FilterOn() ? "on" : "off") << "\n"
      << " 6. Halve samples     : " << (r.HalveSamples() ? "on" : "off") << "\n"
      << " 7. Save and quit\n"
      << " 8. Quit without saving\n";
}

// Asks for a value until it is accepted or input ends.
bool AskChange(const std::string& name, const char* prompt, app::ConfigRecord& record,
               std::istream& in, std::ostream& out) {
  std::string value;
  while (ReadLine(in, out, prompt, value)) {
    if (value.empty()) return true;  // keep the current value
    // A refused value leaves the record as it was, so asking again is harmless.
    if (auto why = ApplyChange(name + "=" + value, record)) {
      out << "Invalid value: " << *why << "\n";
      continue;
    }
    return true;
  }
  return false;
}

bool AskDevice(app::ConfigRecord& record, std::istream& in, std::ostream& out) {
  out << "\n 0. none (no music)\n";
  for (size_t row = 0; row < app::DeviceNameTable.size(); ++row) {
    out << (row + 1 < 10 ? "  " : " ") << row + 1 << ". " << app::DeviceNameTable[row] << "\n";
  }
  std::string value;
  while (ReadLine(in, out, "Device (0-15) : ", value)) {
    if (value.empty()) return true;
    const bool digits = value.find_first_not_of("0123456789") == std::string::npos;
    // The digit test and the two-character limit keep std::stoi from throwing. "-1" fails the
    // first and "100" the second; both become -1 and are refused below.
    const int row = digits && value.size() <= 2 ? std::stoi(value) : -1;
    if (row >= 0 && row <= static_cast<int>(app::DeviceNameTable.size())) {
      // The stored byte is one above the menu number: 0 (none) gives 1, and 3 gives 4.
      record.SoundDevice = static_cast<uint8_t>(row + 1);
      if (auto note = DeviceNote(record.SoundDevice)) out << "Note: " << *note << "\n";
      return true;
    }
    out << "Invalid value: choose a number from 0 to 15\n";
  }
  return false;
}

// Whether to replace an existing file: yes, or back to the menu.
bool ConfirmReplace(const std::string& file, std::istream& in, std::ostream& out, bool& more) {
  const std::string prompt = file + " exists. Replace it? (y/n) : ";
  std::string answer;
  // `more` is set by each read, so the caller can tell a "no" (still true) from the end of input
  // (false). Other answers ask again.
  while ((more = ReadLine(in, out, prompt.c_str(), answer))) {
    if (answer == "y" || answer == "Y" || answer == "yes") return true;
    if (answer == "n" || answer == "N" || answer == "no" || answer.empty()) return false;
  }
  return false;
}

}  // namespace

bool RunMenu(app::ConfigRecord& record, std::istream& in, std::ostream& out,
             const std::string& existing_file) {
  for (;;) {
    ShowMenu(record, out);
    std::string choice;
    if (!ReadLine(in, out, "Choice : ", choice)) return false;
    bool more = true;
    if (choice == "1")
      more = AskDevice(record, in, out);
    else if (choice == "2")
      more = AskChange("rate", "Rate (10000-22000 Hz) : ", record, in, out);
    else if (choice == "3")
      more = AskChange("dma", "DMA channel (0, 1, 3) : ", record, in, out);
    else if (choice == "4")
      more = AskChange("irq", "IRQ (2, 3, 5, 7, 10) : ", record, in, out);
    else if (choice == "5")
      more = AskChange("filter", "Filter (on/off) : ", record, in, out);
    else if (choice == "6")
      more = AskChange("halve", "Halve (on/off) : ", record, in, out);
    else if (choice == "7") {
      // A "no" leaves `more` true and brings the menu back; end of input leaves through the check
      // below.
      if (existing_file.empty() || ConfirmReplace(existing_file, in, out, more)) return true;
    } else if (choice == "8")
      return false;
    else
      out << "Invalid choice: type a number from 1 to 8\n";
    if (!more) return false;
  }
}

}  // namespace vzsetup
