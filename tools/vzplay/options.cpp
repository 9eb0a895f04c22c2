/*
 * Turns the argument list into one Options record plus an error text, and holds the help text.
 * ParseOptions works in two passes over the meaning: the loop takes the arguments in order and
 * checks each value alone through the small Parse helpers, then the tests after it judge the
 * combination and settle the mode. An empty error means success; a caller must look at it before
 * the options, which can be half filled after a failure. Nothing here opens a file or looks up an
 * output.
 */
#include "tools/vzplay/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "tools/arg_scanner.h"

namespace vzplay {
namespace {

// Takes the whole text as a decimal number or refuses it; "22050Hz" fails because strtol stops at
// the H. As in the three helpers below, the target is written only on success, so a refused value
// leaves what was there before.
bool ParseRate(const std::string& text, uint16_t& rate_hz) {
  char* end = nullptr;
  // strtol reports overflow through errno but does not clear it on success, so a code left by an
  // earlier call would make a good number look bad.
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The empty test is needed: for "" strtol converts nothing, yet end already points at the
  // closing zero, and the text would pass as 0.
  if (text.empty() || *end != '\0' || errno != 0) return false;
  // The range is tested while the value is still a long. After the cast it would be too late:
  // 87586 would wrap to 22050 and look like a normal rate.
  if (value < MinRateHz || value > MaxRateHz) return false;
  rate_hz = static_cast<uint16_t>(value);
  return true;
}

// Accepts fractions such as "2.5". strtod also reads "inf" and "nan", hence the isfinite test: a
// NaN compares false with both limits and would slip through the range check.
bool ParseSeconds(const std::string& text, double& seconds) {
  char* end = nullptr;
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value)) return false;
  // Ten hours: as far as the playing-time measurement looks. Zero gives a
  // WAV file without frames.
  if (value < 0 || value > 36000) return false;
  seconds = value;
  return true;
}

// Orders count from 1 here. Zero is refused because start_order uses it for "not given", which the
// --info check below and the live player's Start rely on. The upper limit of 256 does not fit a
// byte, so the target is 16 bits wide.
bool ParseOrder(const std::string& text, uint16_t& order) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < 1 || value > 256) return false;
  order = static_cast<uint16_t>(value);
  return true;
}

// Both ends are valid, 0 being silence. The limits keep the cast exact; without them 300 would
// become 44.
bool ParseVolume(const std::string& text, uint8_t& volume) {
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || errno != 0 || value < 0 || value > 255) return false;
  volume = static_cast<uint8_t>(value);
  return true;
}

}  // namespace

// The first fault found ends the parse, so one message is reported even when several arguments are
// wrong. When an option that takes a value is repeated, the last one wins.
ParsedOptions ParseOptions(const std::vector<std::string>& args) {
  ParsedOptions parsed;
  Options& o = parsed.options;
  // These record that an option was typed, which the stored value cannot show once it equals the
  // default: "--info --rate 22000" must be refused although it changes nothing.
  bool info = false;
  bool rate_given = false;
  bool mono_given = false;
  bool volume_given = false;
  bool output_given = false;
  bool resample_given = false;
  // Returns a copy of the record with the message set, so a caller can write "return fail(...)".
  // The message must not be empty, since that would read as success.
  auto fail = [&parsed](std::string message) {
    parsed.error = std::move(message);
    return parsed;
  };
  tools::ArgScanner scan(args.begin(), args.end());
  while (scan.Next()) {
    const std::string option = scan.Name();
    std::string text;
    // Options without a value refuse one ("--mono=1").
    if (scan.Is("--help", "-h") || scan.Is("--version", "-V") || scan.Is("--info") ||
        scan.Is("--once") || scan.Is("--mono") || scan.Is("--quiet", "-q") || scan.Is("--loop")) {
      if (!scan.NoValue()) return fail(option + " takes no value");
    }
    // Help and version return at once, before the combination checks and without looking at what
    // follows: "--help --bogus" prints the help, while "--bogus --help" fails on the first
    // argument.
    if (scan.Is("--help", "-h")) {
      o.mode = Mode::Help;
      return parsed;
    } else if (scan.Is("--version", "-V")) {
      o.mode = Mode::Version;
      return parsed;
    } else if (scan.Is("--info")) {
      info = true;
    } else if (scan.Is("--output", "-o")) {
      // An empty name, as from "--output=", is refused here, before it could reach the renderer as
      // a path.
      if (!scan.Value(o.output) || o.output.empty()) {
        return fail(option + " needs a file name (- for standard output)");
      }
      output_given = true;
    } else if (scan.Is("--rate")) {
      if (!scan.Value(text)) return fail("--rate needs a value in Hz");
      if (!ParseRate(text, o.rate_hz)) {
        return fail("--rate: '" + text + "' is not a rate from " + std::to_string(MinRateHz) +
                    " to " + std::to_string(MaxRateHz) + " Hz");
      }
      rate_given = true;
    } else if (scan.Is("--seconds")) {
      double seconds = 0;
      if (!scan.Value(text)) return fail("--seconds needs a value");
      if (!ParseSeconds(text, seconds)) {
        return fail("--seconds: '" + text + "' is not a length from 0 to 36000 seconds");
      }
      o.seconds = seconds;
    } else if (scan.Is("--volume")) {
      if (!scan.Value(text)) return fail("--volume needs a level");
      if (!ParseVolume(text, o.volume))
        return fail("--volume: '" + text + "' is not a level from 0 to 255");
      volume_given = true;
    } else if (scan.Is("--start")) {
      if (!scan.Value(text)) return fail("--start needs an order entry");
      if (!ParseOrder(text, o.start_order)) {
        return fail("--start: '" + text + "' is not an order entry from 1 to 256");
      }
    } else if (scan.Is("--device")) {
      // Only presence is checked. The name is matched later in main, once the outputs are
      // registered, and is replaced there by its full form.
      if (!scan.Value(o.device) || o.device.empty()) return fail("--device needs an output name");
    } else if (scan.Is("--sb-base") || scan.Is("--sb-irq") || scan.Is("--sb-dma") ||
               scan.Is("--sb-dsp") || scan.Is("--lpt-right")) {
      // The last arm takes whatever the others did not match, so an option added to the condition
      // above also needs its own arm, or its value lands in lpt_right. The values stay text: main
      // hands them to the machine's settings, which judge them. Empty means "not given" there, so
      // it is refused here.
      std::string& field = option == "--sb-base"  ? o.sb_base
                           : option == "--sb-irq" ? o.sb_irq
                           : option == "--sb-dma" ? o.sb_dma
                           : option == "--sb-dsp" ? o.sb_dsp
                                                  : o.lpt_right;
      if (!scan.Value(field) || field.empty()) return fail(option + " needs a value");
    } else if (scan.Is("--resample")) {
      if (!scan.Value(text)) return fail("--resample needs hq or area");
      if (text != "hq" && text != "area") {
        return fail("--resample: '" + text + "' is not hq or area");
      }
      o.area_resample = text == "area";
      resample_given = true;
    } else if (scan.Is("--once")) {
      o.once = true;
    } else if (scan.Is("--mono")) {
      o.mono = true;
      mono_given = true;
    } else if (scan.Is("--quiet", "-q")) {
      o.quiet = true;
    } else if (scan.Is("--loop")) {
      o.loop = true;
    } else if (scan.IsOption()) {
      // Must stay behind all known names, as it catches every option that reached it.
      return fail("unknown option '" + option + "'");
    } else {
      // Files keep their command-line order, which is the play order. Options apply to the whole
      // list, wherever they stand in it.
      o.files.push_back(option);
    }
  }

  // From here on the order matters: with this pair excluded, at most one of the two flags is set,
  // and the later branches can test them one by one.
  if (info && output_given) return fail("--info and -o cannot be combined");
  if (o.files.empty()) {
    return fail("nothing to do: give FILE... to play, --info FILE... or -o OUT.wav FILE");
  }
  if (o.loop && (info || output_given)) return fail("--loop applies to live play only");
  if (resample_given && (!output_given || o.device.empty())) {
    return fail("--resample applies to -o with --device only");
  }
  // Neither flag means live play. --rate is let through, because RunLive sets the output's mixing
  // rate from it.
  if (!info && !output_given) {
    if (o.once && o.seconds) return fail("--once and --seconds cannot be combined");
    if (mono_given) {
      return fail("--mono does not apply to live play: the machine's output is stereo");
    }
    o.mode = Mode::Play;
    return parsed;
  }
  if (info) {
    // --loop and --resample are absent from this list because the checks above have already
    // refused them with --info. The card options and --quiet are accepted.
    if (o.once || o.seconds || rate_given || mono_given || volume_given || !o.device.empty() ||
        o.start_order != 0) {
      return fail(
          "--rate, --once, --seconds, --mono, --volume, --device and --start do not apply to "
          "--info");
    }
    o.mode = Mode::Info;
    return parsed;
  }
  // An empty list was refused earlier, so this catches two files or more: there is one output
  // name, and RunRender loads only the first file.
  if (o.files.size() != 1) return fail("-o renders exactly one module file");
  if (o.once && o.seconds) return fail("--once and --seconds cannot be combined");
  o.mode = Mode::Render;
  return parsed;
}

// One literal, joined from its lines by the compiler, so each line needs its own \n. The limits
// are typed out here, while the --rate error builds them from MinRateHz and MaxRateHz; a changed
// limit must be changed in both places.
std::string UsageText() {
  return "Usage: vzplay [--device NAME] [--loop] [--start ORDER] [--once | --seconds S]\n"
         "              [--volume N] FILE...\n"
         "       vzplay --info FILE...\n"
         "       vzplay -o OUT.wav [--rate HZ] [--start ORDER] [--once | --seconds S] [--mono]\n"
         "              [--volume N] [--device NAME [--resample hq|area]] [-q] FILE\n"
         "\n"
         "Loads music modules (MOD, WOW, S3M, STM, 669, OKT, and S3M modules inside an\n"
         "executable) with the magazine's own player and mixer.\n"
         "\n"
         "  FILE...       without --info or -o: play the files one after another on\n"
         "                the host's sound card, through the machine's DMA-SB-Stereo\n"
         "                output (or --device NAME), with a status line when standard\n"
         "                output is a terminal (never wider than it). Keys: q quit,\n"
         "                n or > next file, p or < previous, + and - volume (kept\n"
         "                for the next files), space pause (resumes where it\n"
         "                stopped), left and right arrows seek by one order entry,\n"
         "                h or ? list the keys. Each file plays for its playing time\n"
         "                (--once: to its loop; --seconds S: S seconds)\n"
         "  --start ORDER play (or render) each file from order entry ORDER, 1-based;\n"
         "                its playing time is then measured from there\n"
         "  --loop        live play: start the list again after its last file\n"
         "  --info        print, for each FILE, one 'Name: value' line per field: File,\n"
         "                Title, Member (only for a module taken from an archive: its\n"
         "                name there), Format, FormatCode, LoadStatus, ChannelCount, SongLength,\n"
         "                RestartOrder, InitialSpeed, InitialTempo, Patterns, Samples,\n"
         "                SamplesUsed, PlayingTime (seconds) and SongEnd (ends, loops or\n"
         "                none found); files are separated by a blank line. An archive\n"
         "                named twice gives its next member the second time\n"
         "  -o OUT.wav    render FILE offline, as fast as the CPU allows, to a 16-bit\n"
         "                PCM WAV: stereo (channel groups 1-4-5-8... left, 2-3-6-7...\n"
         "                right, doubled and limited), or mono with --mono;\n"
         "                -o - writes it to standard output\n"
         "  --rate HZ     mixing rate, 1000 to 64000 (default 22000)\n"
         "  --once        stop where the song would loop (or at its end)\n"
         "  --seconds S   length of the render, 0 to 36000, in whole 1/50 s steps; the\n"
         "                song repeats as in the reader (default: its playing time, as\n"
         "                --info shows)\n"
         "  --mono        one channel, all 16 voices summed and limited; with --device\n"
         "                the mean of the machine's left and right\n"
         "  --volume N    level of every channel, 0 to 255 (default 63, which real\n"
         "                music does not clip; the reader starts at 127, and loud\n"
         "                passages clip there; above 127 they may wrap)\n"
         "  --device NAME play through one of the machine's fourteen outputs (named as\n"
         "                vzsetup names them, any case; the start of one name will do)\n"
         "                and write what its\n"
         "                speaker, DACs, Sound Blaster or FM chip sound like, as 48 kHz\n"
         "                stereo (or mono); the rate is the one the output really gives.\n"
         "                The DMA-SB stereo outputs put groups 1-4-5-8... on the right\n"
         "                (the program writes them second of each pair, and the card\n"
         "                plays the first byte left); the DAC outputs, as -o, on the left\n"
         "  --resample hq|area  how --device converts each device's sound to 48 kHz:\n"
         "                hq (default) band-limited, as live play; area: averaging,\n"
         "                25-50 % less CPU, lets high tones' images through\n"
         "  --sb-base HEX, --sb-irq N, --sb-dma N, --sb-dsp VERSION   the machine's\n"
         "                Sound Blaster (VZ_SB_BASE etc.; --sb-base none: no card)\n"
         "  --lpt-right HEX  a second DAC on that printer port takes the right channel\n"
         "                of the stereo DAC outputs (default 378: one DAC)\n"
         "  -q, --quiet   no progress line while rendering\n"
         "  -h, --help    this text;  -V, --version  the program's version\n"
         "\n"
         "Options that take a value accept it as --name VALUE or --name=VALUE.\n"
         "Files read: the module files. Files written: OUT.wav (replaced). A progress\n"
         "line goes to standard error while rendering, when that is a terminal.\n"
         "\n"
         "Exit status: 0 when every file loaded (status 1, or 2 for a file that ended\n"
         "early); 1 otherwise, with one line per failed file on standard error naming\n"
         "the file and the status; 2 for a bad command line.\n";
}

}  // namespace vzplay
