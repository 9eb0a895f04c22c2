// Command-line options of vzsetup, parsed into changes of a configuration.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "app/config_record.h"

namespace vzsetup {

struct Options {
  bool help = false;
  bool version = false;
  bool show = false;
  bool quiet = false;         // -q: no notes, only errors
  bool keep_invalid = false;  // write fields the reader refuses as they are
  bool interactive = false;   // no option changes anything
  std::string file = "vzine.ini";
  std::vector<std::string> changes;  // "device=...", applied in order
};

// Parses argv; on a bad option returns the reason.
std::optional<std::string> ParseOptions(int argc, char** argv, Options& options);

// Applies one "name=value" change; on a bad value returns the reason.
std::optional<std::string> ApplyChange(const std::string& change, app::ConfigRecord& record);

// Readable names of the values. A device is named as the reader's table
// names it, and as --device takes it: "none", or "DMA-SB-Stereo".
// A byte out of its field's range is "invalid (byte N)".
std::string DeviceLabel(uint8_t device_byte);
std::string Invalid(uint8_t byte);
// One field of the four that have a range: its value, or invalid.
std::string Field(const app::ConfigRecord& record, app::ConfigField field);
std::string Describe(const app::ConfigRecord& record);

// What a user choosing this device must know about the machine, if anything.
std::optional<std::string> DeviceNote(uint8_t device_byte);

}  // namespace vzsetup
