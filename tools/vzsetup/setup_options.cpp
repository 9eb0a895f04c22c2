/*
 * Turns the command line into "name=value" strings, applies such strings to a configuration
 * record, and turns a record back into text. Parsing only collects the strings; their values are
 * checked when they are applied, and the menu sends its typed answers for everything but the
 * device through the same step, so both refuse the same values. Errors come back as returned text,
 * and an empty optional means success.
 */
#include "setup_options.h"

#include <cctype>
#include <charconv>

#include "tools/arg_scanner.h"

namespace vzsetup {
namespace {

std::string Lower(std::string s) {
  // std::tolower is undefined for negative values other than EOF, and a plain char may be
  // negative, hence the cast to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::optional<unsigned> Number(const std::string& text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, error] = std::from_chars(text.data(), end, value);
  // The whole text must be one decimal number: "12x" stops before the end, while "-1", a leading
  // space and a value too large for unsigned are refused too.
  if (error != std::errc() || ptr != end || text.empty()) return std::nullopt;
  return value;
}

std::optional<bool> OnOff(const std::string& text) {
  const std::string v = Lower(text);
  if (v == "on" || v == "yes" || v == "1") return true;
  if (v == "off" || v == "no" || v == "0") return false;
  return std::nullopt;
}

std::string DeviceList() {
  std::string list = "none";
  for (std::string_view name : app::DeviceNameTable) list += ", " + std::string(name);
  return list;
}

}  // namespace

std::optional<std::string> ParseOptions(int argc, char** argv, Options& options) {
  static const char* const kValueOptions[] = {"--device", "--rate",   "--dma",
                                              "--irq",    "--filter", "--halve"};
  tools::ArgScanner scan(argv + 1, argv + argc);
  while (scan.Next()) {
    const std::string option = scan.Name();
    if (!scan.IsOption()) return "unexpected argument '" + option + "'";
    // A short one as typed where that is more than its name ("-q=1", "-qx").
    const std::string typed = option.size() != 2 || scan.Typed() == option
                                  ? option
                                  : option + " (in '" + scan.Typed() + "')";
    // Points at the field of a plain switch, or is null for anything else, so the "takes no value"
    // check is needed only once.
    bool* flag = scan.Is("--help", "-h")      ? &options.help
                 : scan.Is("--version", "-V") ? &options.version
                 : scan.Is("--show")          ? &options.show
                 : scan.Is("--quiet", "-q")   ? &options.quiet
                 : scan.Is("--keep-invalid")  ? &options.keep_invalid
                                              : nullptr;
    if (flag != nullptr) {
      if (!scan.NoValue()) return "option " + typed + " takes no value";
      *flag = true;
      continue;
    }
    // --file is kept apart from the list because it chooses the target file and changes no field
    // of the record.
    bool known = scan.Is("--file");
    for (const char* name : kValueOptions) known = known || scan.Is(name);
    // Tested before a value is fetched, so a mistyped option is reported as unknown and not as
    // lacking a value.
    if (!known) return "unknown option " + typed + " (see --help)";
    std::string value;
    if (!scan.Value(value)) return "option " + option + " needs a value";
    if (scan.Is("--file")) {
      options.file = value;
    } else {
      // Drops the two dashes: --rate with 12000 is stored as "rate=12000".
      options.changes.push_back(option.substr(2) + "=" + value);
    }
  }
  // --quiet, --keep-invalid and --file do not count here, so the menu still appears when only
  // these are given.
  options.interactive =
      options.changes.empty() && !options.show && !options.help && !options.version;
  return std::nullopt;
}

// `change` must contain an '='; the first one splits it, so a value may hold more of them. The
// record is written only once the value has been accepted, so on an error it is unchanged.
std::optional<std::string> ApplyChange(const std::string& change, app::ConfigRecord& record) {
  const size_t eq = change.find('=');
  const std::string name = change.substr(0, eq);
  const std::string value = change.substr(eq + 1);
  if (name == "device") {
    if (Lower(value) == "none") {
      record.SoundDevice = 1;
      return std::nullopt;
    }
    const app::DeviceMatch match = app::MatchDeviceName(value);
    // Row 0 means no single device was found; several matches then mean the text was too short to
    // decide, and the message lists them.
    if (match.row == 0 && match.matches.size() > 1) {
      std::string names;
      for (std::string_view m : match.matches)
        names += (names.empty() ? "" : ", ") + std::string(m);
      return "device '" + value + "' starts more than one name: " + names;
    }
    if (match.row == 0) return "device '" + value + "' is not one of: " + DeviceList();
    // Rows count from 1 here and byte 1 is "none", so row 1 is stored as 2.
    record.SoundDevice = static_cast<uint8_t>(match.row + 1);
    return std::nullopt;
  }
  if (name == "rate") {
    const auto hz = Number(value);
    if (!hz || *hz < 10000 || *hz > 22000 || *hz % 1000 != 0) {
      return "rate '" + value + "' must be 10000 to 22000 Hz in steps of 1000";
    }
    // 10000 gives 1 and 22000 gives 13. The step check above makes the division exact.
    record.MixRateRow = static_cast<uint8_t>((*hz - 9000) / 1000);
    return std::nullopt;
  }
  if (name == "dma" || name == "irq") {
    const auto number = Number(value);
    // The limit keeps the cast to a byte from wrapping: 257 would become 1 and pass as a valid DMA
    // channel.
    if (!number || *number > 255) return name + " '" + value + "' is not a number";
    // Only the field being set is checked: an odd value elsewhere in the
    // file is kept, so the check runs on defaults that carry the new value.
    app::ConfigRecord candidate;
    (name == "dma" ? candidate.SbDma : candidate.SbIrq) = static_cast<uint8_t>(*number);
    if (auto why = app::ValidateConfig(candidate)) return *why;
    (name == "dma" ? record.SbDma : record.SbIrq) = static_cast<uint8_t>(*number);
    return std::nullopt;
  }
  const auto on = OnOff(value);
  if (!on) return name + " '" + value + "' must be on or off";
  // The two bytes are coded differently: the filter is 1 for on and 2 for off, halving is 0 for on
  // and 1 for off.
  if (name == "filter") record.Filter = *on ? 1 : 2;
  if (name == "halve") record.Halve = *on ? 0 : 1;
  return std::nullopt;
}

std::string DeviceLabel(uint8_t device_byte) {
  if (device_byte == 1) return "none";
  // The reverse of the +1 used when storing: byte 2 is the first name, at index 0, and the last
  // name has the byte size() + 1.
  if (device_byte >= 2 && device_byte <= app::DeviceNameTable.size() + 1) {
    return std::string(app::DeviceNameTable[device_byte - 2]);
  }
  return Invalid(device_byte);
}

std::string Invalid(uint8_t byte) { return "invalid (byte " + std::to_string(byte) + ")"; }

std::string Field(const app::ConfigRecord& r, app::ConfigField field) {
  // A field out of its range is shown as its byte, never as a value made from it.
  for (const app::ConfigProblem& p : app::ConfigProblems(r)) {
    // Only a problem with the requested field matters; a bad byte elsewhere does not hide this
    // one's value.
    if (p.field != field) continue;
    switch (field) {
      case app::ConfigField::SoundDevice:
        return Invalid(r.SoundDevice);
      case app::ConfigField::MixRateRow:
        return Invalid(r.MixRateRow);
      case app::ConfigField::SbDma:
        return Invalid(r.SbDma);
      case app::ConfigField::SbIrq:
        return Invalid(r.SbIrq);
    }
  }
  switch (field) {
    case app::ConfigField::SoundDevice:
      return DeviceLabel(r.SoundDevice);
    case app::ConfigField::MixRateRow:
      return std::to_string(app::MixRateFromRow(r.MixRateRow));
    case app::ConfigField::SbDma:
      return std::to_string(r.SbDma);
    case app::ConfigField::SbIrq:
      return std::to_string(r.SbIrq);
  }
  // Reached only for a field outside the four cases.
  return "";
}

std::string Describe(const app::ConfigRecord& r) {
  using F = app::ConfigField;
  return "device=" + Field(r, F::SoundDevice) + "\nrate=" + Field(r, F::MixRateRow) +
         "\ndma=" + Field(r, F::SbDma) + "\nirq=" + Field(r, F::SbIrq) +
         "\nfilter=" + (r.FilterOn() ? "on" : "off") +
         "\nhalve=" + (r.HalveSamples() ? "on" : "off") + "\n";
}

std::optional<std::string> DeviceNote(uint8_t device_byte) {
  const std::string name = DeviceLabel(device_byte);
  // A substring search, so the Mix- and Mix2- forms of DAC-Stereo match as well, while
  // DMA-SB-Stereo, "none" and an invalid byte do not.
  if (name.find("DAC-Stereo") == std::string::npos) return std::nullopt;
  return name +
         " plays left and right through two printer-port DACs, and the machine has one "
         "(on 378h): both halves then go to it and only the right one is heard, in mono. "
         "VZ_LPT_RIGHT=278 (or 3BC) in the reader's environment adds the second DAC.";
}

}  // namespace vzsetup
