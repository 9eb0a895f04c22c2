#include "tools/vzplay/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vzplay {
namespace {

bool ParseRate(const std::string& text, uint16_t& rate_hz) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0) return false;
  if (value < MinRateHz || value > MaxRateHz) return false;
  rate_hz = static_cast<uint16_t>(value);
  return true;
}

bool ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
  // Ten hours: as far as the playing-time measurement looks.
  if (value <= 0 || value > 36000) return false;
  seconds = value;
  return true;
}

bool ParseVolume(const std::string& text, uint8_t& volume) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < 0 || value > 255) return false;
  volume = static_cast<uint8_t>(value);
  return true;
}

}  // namespace

ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  bool info = false;
  bool rate_given = false;
  bool mono_given = false;
  bool volume_given = false;
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) return false;
      out = args[++i];
      return true;
    };
    std::string text;
    if (arg == "--help" || arg == "-h") {
      o.mode = Mode::Help;
      return parsed;
    } else if (arg == "--version") {
      o.mode = Mode::Version;
      return parsed;
    } else if (arg == "--info") {
      info = true;
    } else if (arg == "-o" || arg == "--output") {
      if (!value(o.output) || o.output.empty()) return fail(arg + " needs a file name");
    } else if (arg == "--rate") {
      if (!value(text)) return fail("--rate needs a value in Hz");
      if (!ParseRate(text, o.rate_hz)) {
        return fail("--rate: '" + text + "' is not a rate from " + std::to_string(MinRateHz) +
                    " to " + std::to_string(MaxRateHz) + " Hz");
      }
      rate_given = true;
    } else if (arg == "--seconds") {
      double seconds = 0;
      if (!value(text)) return fail("--seconds needs a value");
      if (!ParseSeconds(text, seconds)) {
        return fail("--seconds: '" + text + "' is not a length from 0 to 36000 seconds");
      }
      o.seconds = seconds;
    } else if (arg == "--volume") {
      if (!value(text)) return fail("--volume needs a level");
      if (!ParseVolume(text, o.volume))
        return fail("--volume: '" + text + "' is not a level from 0 to 255");
      volume_given = true;
    } else if (arg == "--device") {
      if (!value(o.device) || o.device.empty()) return fail("--device needs an output name");
    } else if (arg == "--sb-base" || arg == "--sb-irq" || arg == "--sb-dma" || arg == "--sb-dsp" ||
               arg == "--lpt-right") {
      std::string& field = arg == "--sb-base"  ? o.sb_base
                           : arg == "--sb-irq" ? o.sb_irq
                           : arg == "--sb-dma" ? o.sb_dma
                           : arg == "--sb-dsp" ? o.sb_dsp
                                               : o.lpt_right;
      if (!value(field) || field.empty()) return fail(arg + " needs a value");
    } else if (arg == "--once") {
      o.once = true;
    } else if (arg == "--mono") {
      o.mono = true;
      mono_given = true;
    } else if (arg == "--") {
      o.files.insert(o.files.end(), args.begin() + static_cast<long>(i) + 1, args.end());
      break;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return fail("unknown option '" + arg + "'");
    } else {
      o.files.push_back(arg);
    }
  }

  if (info && !o.output.empty()) return fail("--info and -o cannot be combined");
  if (!info && o.output.empty()) {
    if (o.files.empty()) return fail("nothing to do: give --info FILE... or -o OUT.wav FILE");
    return fail("say what to do with the files: --info, or -o OUT.wav");
  }
  if (o.files.empty()) return fail("no module file given");
  if (info) {
    if (o.once || o.seconds || rate_given || mono_given || volume_given || !o.device.empty()) {
      return fail("--rate, --once, --seconds, --mono, --volume and --device apply to -o only");
    }
    o.mode = Mode::Info;
    return parsed;
  }
  if (o.files.size() != 1) return fail("-o renders exactly one module file");
  if (o.once && o.seconds) return fail("--once and --seconds cannot be combined");
  if (!o.device.empty() && mono_given) {
    return fail("--mono does not apply to --device: the machine's output is 48 kHz stereo");
  }
  o.mode = Mode::Render;
  return parsed;
}

std::string UsageText() {
  return "Usage: vzplay --info FILE...\n"
         "       vzplay -o OUT.wav [--rate HZ] [--once | --seconds S] [--mono] [--volume N] FILE\n"
         "\n"
         "Loads music modules (MOD, WOW, S3M, STM, 669, OKT, and S3M modules inside an\n"
         "executable) with the magazine's own player and mixer.\n"
         "\n"
         "  --info        print, for each FILE, one 'Name: value' line per field: File,\n"
         "                Title, Member (only for a module taken from an archive: its\n"
         "                name there), Format, FormatCode, LoadStatus, ChannelCount, SongLength,\n"
         "                RestartOrder, InitialSpeed, InitialTempo, Patterns, Samples,\n"
         "                SamplesUsed, PlayingTime (seconds) and SongEnd (ends, loops or\n"
         "                none found); files are separated by a blank line. An archive\n"
         "                named twice gives its next member the second time\n"
         "  -o OUT.wav    render FILE offline, as fast as the CPU allows, to a 16-bit\n"
         "                PCM WAV: stereo (channel groups 1-4-5-8... left, 2-3-6-7...\n"
         "                right, doubled and limited), or mono with --mono\n"
         "  --rate HZ     mixing rate, 1000 to 64000 (default 22000)\n"
         "  --once        stop where the song would loop (or at its end)\n"
         "  --seconds S   length of the render, in whole 1/50 s steps; the song repeats\n"
         "                as in the reader (default: its playing time, as --info shows)\n"
         "  --mono        one channel, all 16 voices summed and limited\n"
         "  --volume N    level of every channel, 0 to 255 (default 63, which real\n"
         "                music does not clip; the reader starts at 127, and loud\n"
         "                passages clip there; above 127 they may wrap)\n"
         "  --device NAME play through one of the machine's fourteen outputs (named as\n"
         "                in vzine.ini; a prefix will do, any case) and write what its\n"
         "                speaker, DACs, Sound Blaster or FM chip sound like, as 48 kHz\n"
         "                stereo; the rate is the one the output really gives\n"
         "  --sb-base HEX, --sb-irq N, --sb-dma N, --sb-dsp VERSION   the machine's\n"
         "                Sound Blaster (VZ_SB_BASE etc.; --sb-base none: no card)\n"
         "  --lpt-right HEX  a second DAC on that printer port takes the right channel\n"
         "                of the stereo DAC outputs (default 378: one DAC)\n"
         "  --help        this text;  --version  the program's version\n"
         "\n"
         "Files read: the module files. Files written: OUT.wav (replaced). A progress\n"
         "line goes to standard error while rendering, when that is a terminal.\n"
         "\n"
         "Exit status: 0 when every file loaded (status 1, or 2 for a file that ended\n"
         "early); 1 otherwise, with one line per failed file on standard error naming\n"
         "the file and the status; 2 for a bad command line.\n";
}

}  // namespace vzplay
