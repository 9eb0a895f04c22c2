// vzplay: loads music modules with the magazine's player, prints what they
// hold and how long they play, or renders one offline to a WAV file.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/config_record.h"
#include "mem/heap.h"
#include "platform/program.h"
#include "platform/settings.h"
#include "player/period_tables.h"
#include "player/player.h"
#include "player/playing_time.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/output_device.h"
#include "tools/vzplay/device_render.h"
#include "tools/vzplay/live_play.h"
#include "tools/vzplay/options.h"
#include "tools/vzplay/render.h"
#include "tools/vzplay/song_files.h"
#include "tools/vzplay/song_report.h"

namespace {

using vzplay::Options;

// --help and --version: a text nobody received is a failure.
int FinishStandardOutput() {
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
    std::fprintf(stderr, "vzplay: cannot write standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}

// The option that sets a card's VZ_* setting.
const char* CardOption(std::string_view setting) {
  if (setting == "VZ_SB_BASE") return "--sb-base";
  if (setting == "VZ_SB_IRQ") return "--sb-irq";
  if (setting == "VZ_SB_DMA") return "--sb-dma";
  if (setting == "VZ_SB_DSP") return "--sb-dsp";
  return "--lpt-right";
}

void InitPlayer() {
  mem::InitMemory();
  mem::LinkMemoryLists();
  player::BuildPeriodToNote();
  player::ActivePlayer() = {};
}

// One block per file on standard output; failures also on standard error.
int RunInfo(const Options& options, const vzplay::SongFiles& files) {
  int status = 0;
  player::Song song;
  for (size_t i = 0; i < options.files.size(); ++i) {
    platform::ExitOnStopSignal();
    // The tempo carry survives songs in the reader; each file here starts clean.
    player::ResetForNewSong();
    // As in the reader: no member is asked for, so an archive gives its next.
    song.SetMemberName("");
    song.Load(files.DosName(i));
    const bool loaded = !player::LoadFailed(song.LoadStatus) &&
                        song.LoadStatus != player::LoadStatus::NotRecognised;
    player::PlayingTime time;
    if (loaded) time = player::MeasurePlayingTime(song);
    // Host text, UTF-8 already: not through the console's code page.
    if (i > 0) std::fputs("\n", stdout);
    std::fputs(vzplay::InfoBlock(options.files[i], song, loaded ? &time : nullptr).c_str(), stdout);
    if (!loaded) {
      std::fprintf(stderr, "vzplay: %s\n", vzplay::FailureLine(options.files[i], song).c_str());
      status = 1;
    }
  }
  return status;
}

int RunRender(const Options& options, const vzplay::SongFiles& files) {
  player::Song song;
  song.Load(files.DosName(0));
  if (player::LoadFailed(song.LoadStatus) || song.LoadStatus == player::LoadStatus::NotRecognised) {
    std::fprintf(stderr, "vzplay: %s\n", vzplay::FailureLine(options.files[0], song).c_str());
    return 1;
  }
  if (const std::string problem = vzplay::StartProblem(song, options); !problem.empty()) {
    std::fprintf(stderr, "vzplay: %s: %s\n", options.files[0].c_str(), problem.c_str());
    return 1;
  }
  const bool terminal = !options.quiet && isatty(STDERR_FILENO) == 1;
  const vzplay::ProgressFn progress = [terminal](double done_s, double total_s) {
    if (!terminal) return;
    std::fprintf(stderr, "\rvzplay: %.0f s of %.0f s rendered", done_s, total_s);
    std::fflush(stderr);
  };
  const vzplay::RenderResult result =
      options.device.empty() ? vzplay::RenderSong(song, options, options.output, progress)
                             : vzplay::RenderThroughDevice(song, options, options.output, progress);
  if (terminal) std::fprintf(stderr, "\r\x1b[K");
  if (!result.ok) {
    // A write or an open that a stop signal interrupted ends by that signal.
    platform::ExitOnStopSignal();
    std::fprintf(stderr, "vzplay: %s\n", result.error.c_str());
    return 1;
  }
  return 0;
}

// What an output that sends its sound to the Sound Blaster makes of a
// machine without one: nothing at all (refused), or one silent side (said,
// and played). Empty when the output has what it needs.
std::string CardProblem(const Options& options) {
  // A render without --device mixes without any output.
  if (platform::Settings().sb_base != 0 || (options.device.empty() && options.mode != vzplay::Mode::Play)) return {};
  const sound::OutputDevice* device = sound::FindDevice(
      options.device.empty() ? std::string(vzplay::DefaultLiveDevice) : options.device);
  if (device == nullptr) return {};
  const std::string name = device->Name.str();
  const std::string none = "the machine has no Sound Blaster (--sb-base none or VZ_SB_BASE=none)";
  if (name.find("DAC-SB") != std::string::npos) {
    return name + " sends its right channel to the Sound Blaster, and " + none +
           ": the right channel stays silent";
  }
  if (name.find("SB") == std::string::npos) return {};
  return name + " plays through the Sound Blaster, and " + none +
         ": choose another output with --device, or give the card a base (--sb-base 220)";
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  vzplay::ParsedOptions parsed = vzplay::ParseOptions(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "vzplay: %s\nTry 'vzplay --help'.\n", parsed.error.c_str());
    return 2;
  }
  Options& options = parsed.options;
  if (options.mode == vzplay::Mode::Help) {
    std::fputs(vzplay::UsageText().c_str(), stdout);
    return FinishStandardOutput();
  }
  if (options.mode == vzplay::Mode::Version) {
    std::printf("vzplay %s\n", VZ_VERSION);
    return FinishStandardOutput();
  }
  // A render must never overwrite one of its own modules, whatever the
  // spelling (a link, "./", a hard link): the same device and inode.
  if (options.mode == vzplay::Mode::Render) {
    for (const std::string& file : options.files) {
      std::error_code error;
      if (std::filesystem::equivalent(options.output, file, error)) {
        std::fprintf(stderr, "vzplay: %s is the module %s; refusing to write over it\n",
                     options.output.c_str(), file.c_str());
        return 2;
      }
    }
  }
  // No window. Renders and --info: no audio device, and a clock that moves
  // only when asked, so they run as fast as the CPU allows. Live play: the
  // host clock and the host's sound card (unless VZ_AUDIO says otherwise).
  setenv("VZ_HEADLESS", "1", 1);
  if (options.mode == vzplay::Mode::Play) {
    setenv("VZ_CLOCK", "realtime", 1);
    setenv("VZ_AUDIO", "1", 0);
  } else {
    setenv("VZ_CLOCK", "virtual", 1);
  }
  // The machine's cards come from the same settings as everywhere else.
  const std::pair<const char*, const std::string*> cards[] = {
      {"VZ_SB_BASE", &options.sb_base},     {"VZ_SB_IRQ", &options.sb_irq},
      {"VZ_SB_DMA", &options.sb_dma},       {"VZ_SB_DSP", &options.sb_dsp},
      {"VZ_LPT_RIGHT", &options.lpt_right},
  };
  for (const auto& [name, value] : cards) {
    if (!value->empty()) setenv(name, value->c_str(), 1);
  }
  // A card the machine cannot have is a bad command line, not a warning
  // and a render on the default card.
  for (const platform::SettingProblem& problem : platform::SettingProblems()) {
    for (const auto& [name, value] : cards) {
      if (problem.name == name && !value->empty()) {
        std::fprintf(stderr, "vzplay: %s: '%s' is not %s\nTry 'vzplay --help'.\n",
                     CardOption(name), problem.value.c_str(),
                     (problem.expected + (problem.name == "VZ_SB_BASE" ? " or none" : "")).c_str());
        return 2;
      }
    }
  }
  char* program_argv[] = {argv[0], nullptr};
  return platform::RunProgram(1, program_argv, [&options] {
    InitPlayer();
    vzplay::RegisterOutputs();
    if (!options.device.empty()) {
      // The names and the rule vzsetup takes: the start of one name will do.
      const app::DeviceMatch match = app::MatchDeviceName(options.device);
      const std::string_view name = match.row ? app::DeviceNameTable[match.row - 1] : "";
      if (match.row == 0 || sound::FindDevice(name) == nullptr) {
        const std::string typed = "'" + options.device + "'";
        std::string why =
            match.row != 0 ? typed + " has no output of its own" : "no output is called " + typed;
        if (match.matches.size() > 1) {
          why = typed + " starts more than one name (";
          for (size_t i = 0; i < match.matches.size(); ++i) {
            why += (i ? ", " : "") + std::string(match.matches[i]);
          }
          why += ")";
        }
        std::fprintf(stderr, "vzplay: --device: %s; the outputs are:\n%s", why.c_str(),
                     vzplay::DeviceNames().c_str());
        platform::Exit(2);
      }
      options.device = std::string(name);
    }
    if (const std::string problem = CardProblem(options); !problem.empty()) {
      std::fprintf(stderr, "vzplay: %s\n", problem.c_str());
      if (!problem.ends_with("silent")) platform::Exit(2);
    }
    const vzplay::SongFiles files(options.files);
    const int status = options.mode == vzplay::Mode::Info   ? RunInfo(options, files)
                       : options.mode == vzplay::Mode::Play ? vzplay::RunLive(options, files)
                                                            : RunRender(options, files);
    if (status != 0) platform::Exit(status);
  });
}
