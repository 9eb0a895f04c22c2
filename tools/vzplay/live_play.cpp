#include "tools/vzplay/live_play.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "platform/dos/console.h"
#include "platform/host/audio_status.h"
#include "platform/machine_time.h"
#include "player/row_record.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/output_device.h"
#include "tools/vzplay/render.h"
#include "tools/vzplay/song_report.h"

namespace vzplay {
namespace {

// How often the loop looks at the keys and redraws the status line.
constexpr uint32_t PollMs = 20;
constexpr uint32_t StatusEveryPolls = 5;
constexpr int VolumeStep = 9;

enum class Next { Forward, Back, Quit };

std::string Clock(uint32_t base_ticks) {
  const uint32_t s = base_ticks / BaseTicksPerSecond;
  char text[16];
  std::snprintf(text, sizeof text, "%u:%02u", s / 60, s % 60);
  return text;
}

struct Status {
  bool shown = false;  // standard output is a terminal and -q is not given
  void Draw(const std::string& line) const {
    if (!shown) return;
    std::printf("\r%s\x1b[K", line.c_str());
    std::fflush(stdout);
  }
  void End() const {
    if (!shown) return;
    std::printf("\n");
    std::fflush(stdout);
  }
};

class Player {
 public:
  Player(const Options& options, player::Song& song) : options_(options), song_(song) {}

  // Plays the loaded song until it is done or a key moves on.
  Next Play(const std::string& label, const Status& status) {
    target_ = TargetTicks();
    played_ = 0;
    played_machine_ = 0;
    paused_ = false;
    Start(0);
    uint32_t polls = 0;
    while (true) {
      const platform::MachineTicks before = platform::Now();
      platform::WaitUntil(before + platform::MillisecondsToTicks(PollMs));
      if (!paused_) played_machine_ += platform::Now() - before;
      played_ = TicksOf(played_machine_);
      if (const auto next = Keys()) {
        player::StopSong();
        return *next;
      }
      if (!paused_ && (player::Sequencer().Playing == 0 || played_ >= target_ ||
                       (options_.once && player::Sequencer().SongLoops > 0))) {
        player::StopSong();
        return Next::Forward;
      }
      if (polls++ % StatusEveryPolls == 0) status.Draw(Line(label));
    }
  }

 private:
  // A song without end or loop plays until a key moves on.
  uint32_t TargetTicks() { return WantedBaseTicks(song_, options_).value_or(MaxBaseTicks); }

  static uint32_t TicksOf(platform::MachineTicks ticks) {
    return static_cast<uint32_t>(ticks * BaseTicksPerSecond / platform::PitClockHz);
  }

  // From the start of order position `order` (0: the song's own start).
  void Start(uint16_t order) {
    for (auto& level : player::Sequencer().ChannelVolumes) level = volume_;
    player::Sequencer().StartOrderRequest = order;
    player::Sequencer().LoopOrderRequest = 0;
    player::Sequencer().EndOrderRequest = 0;
    player::ResetForNewSong();
    player::StartSong(song_);
  }

  // The keys of every command-line player; an arrow seeks by one order
  // entry, space pauses (and resumes at the start of the entry).
  std::optional<Next> Keys() {
    // Without a terminal or a script nobody can type: the machine would end
    // the run at the first look for a key.
    if (!keys_) return std::nullopt;
    while (platform::KeyPressed()) {
      const char key = platform::ReadKey();
      if (key == 0) {
        const char scan = platform::ReadKey();
        if (scan == 0x4B) Seek(-1);
        if (scan == 0x4D) Seek(+1);
        continue;
      }
      switch (key) {
        case 'q':
        case 'Q':
        case '\x1b':
          return Next::Quit;
        case 'n':
        case '>':
          return Next::Forward;
        case 'p':
        case '<':
          return Next::Back;
        case '+':
        case '=':
          SetVolume(volume_ + VolumeStep);
          break;
        case '-':
          SetVolume(volume_ - VolumeStep);
          break;
        case ' ':
          TogglePause();
          break;
        default:
          break;
      }
    }
    return std::nullopt;
  }

  void SetVolume(int level) {
    volume_ = static_cast<uint8_t>(std::clamp(level, 0, 255));
    for (auto& channel : player::Sequencer().ChannelVolumes) channel = volume_;
  }

  void TogglePause() {
    if (paused_) {
      Start(paused_order_);
    } else {
      paused_order_ = player::Sequencer().CurrentRow.OrderNumber;
      player::StopSong();
    }
    paused_ = !paused_;
  }

  void Seek(int step) {
    if (paused_) return;
    const int order = std::clamp(int{player::Sequencer().CurrentRow.OrderNumber} + step, 1,
                                 std::max<int>(1, song_.SongLength));
    player::StopSong();
    Start(static_cast<uint16_t>(order));
  }

  std::string Line(const std::string& label) const {
    const player::RowRecord& row = player::Sequencer().CurrentRow;
    char text[256];
    std::snprintf(text, sizeof text,
                  "%s  order %u/%u pattern %u row %u  speed %u tempo %u  %s / %s  vol %u%s",
                  label.c_str(), row.OrderNumber, song_.SongLength,
                  song_.OrderPattern(row.OrderNumber), row.RowNumber, player::Position().Speed,
                  player::Position().Tempo, Clock(played_).c_str(),
                  target_ == MaxBaseTicks ? "-" : Clock(target_).c_str(), volume_,
                  paused_ ? "  [paused]" : "");
    return text;
  }

  const Options& options_;
  player::Song& song_;
  const bool keys_ = isatty(STDIN_FILENO) == 1 || std::getenv("VZ_INPUT") != nullptr;
  uint8_t volume_ = options_.volume;
  uint32_t target_ = 0;
  uint32_t played_ = 0;  // base ticks heard so far
  platform::MachineTicks played_machine_ = 0;
  bool paused_ = false;
  uint16_t paused_order_ = 1;
};

}  // namespace

int RunLive(const Options& options, const SongFiles& files) {
  sound::SelectDevice(
      sound::FindDevice(options.device.empty() ? DefaultLiveDevice : options.device));
  sound::Output().MixRate = options.rate_hz;
  player::ApplyMixRate(options.rate_hz);
  player::Sequencer().MaxMixRate = player::Sequencer().OutputRate;
  player::Sequencer().LoopAlways = 1;

  const Status status{isatty(STDOUT_FILENO) == 1 && !options.quiet};
  const int count = static_cast<int>(options.files.size());
  int status_code = 0;
  player::Song song;
  int index = 0;
  int direction = 1;
  int failed_in_a_row = 0;
  while (index >= 0 && index < count) {
    song.SetMemberName("");
    song.Load(files.DosName(static_cast<size_t>(index)));
    if (player::LoadFailed(song.LoadStatus) ||
        song.LoadStatus == player::LoadStatus::NotRecognised) {
      status.End();
      std::fprintf(stderr, "vzplay: %s\n", FailureLine(options.files[index], song).c_str());
      status_code = 1;
      // A list of nothing but bad files ends instead of turning for ever.
      if (++failed_in_a_row >= count) break;
    } else {
      failed_in_a_row = 0;
      const std::string label = "[" + std::to_string(index + 1) + "/" + std::to_string(count) +
                                "] " + OneLine(options.files[index]);
      Player player(options, song);
      const Next next = player.Play(label, status);
      if (next == Next::Quit) break;
      direction = next == Next::Back ? -1 : 1;
    }
    index += direction;
    if (index < 0) index = 0;
    if (index >= count && options.loop) index = 0;
  }
  status.End();
  sound::StopOutput();
  // The sound card found nothing to play now and then: the machine could
  // not keep up (a loaded host, or a device stalled).
  if (const uint64_t underruns = platform::LiveAudioUnderruns()) {
    std::fprintf(stderr, "vzplay: %llu audio underruns (the sound stopped for a moment)\n",
                 static_cast<unsigned long long>(underruns));
  }
  return status_code;
}

}  // namespace vzplay
