#include "tools/vzplay/live_play.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/dos/console.h"
#include "platform/dos/cp437.h"
#include "platform/host/audio_status.h"
#include "platform/host/terminal.h"
#include "platform/machine_time.h"
#include "platform/settings.h"
#include "player/row_record.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/song_position.h"
#include "sound/dma_ring.h"
#include "sound/mix_buffer_ring.h"
#include "sound/out_sb_dma.h"
#include "sound/output_device.h"
#include "tools/vzplay/render.h"
#include "tools/vzplay/song_report.h"
#include "tools/vzplay/status_line.h"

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

// The keys, one a line, for `h` and `?`.
constexpr const char* KeyLines[] = {
    "Keys:",
    "  q, Esc       quit",
    "  n, >         next file",
    "  p, <         previous file",
    "  +, -         volume up, down",
    "  space        pause, resume",
    "  left, right  one order entry back, on",
    "  h, ?         these keys",
};

// The title as UTF-8, without the blanks and zeros that pad it.
std::string TitleText(const player::Song& song) {
  std::string text = song.TitleText();
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  return platform::Cp437ToUtf8(text);
}

// The format as a player's status line names it.
std::string ShortFormat(const player::Song& song) {
  using player::FormatCode;
  std::string name;
  switch (song.FormatCode) {
    case FormatCode::S3m:
    case FormatCode::S3mEarly:
      name = "S3M";
      break;
    case FormatCode::Stm:
      name = "STM";
      break;
    case FormatCode::Composer669:
      name = "669";
      break;
    case FormatCode::Okt:
      name = "OKT";
      break;
    case FormatCode::Wow:
      name = "WOW";
      break;
    default:
      name = "MOD";
      break;
  }
  return name + " " + std::to_string(song.ChannelCount) + "ch";
}

// The status line on standard output, redrawn in place; nothing when that
// is no terminal or -q is given.
class Status {
 public:
  explicit Status(bool shown) : shown_(shown), changes_(platform::TerminalChanges()) {
    ReadWidth();
  }

  bool shown() const { return shown_; }

  // Draws the line when it changed, and after a resize or a return from a
  // stop (the shell wrote its own lines meanwhile).
  void Draw(const std::vector<StatusField>& fields) {
    if (!shown_) return;
    const uint32_t changes = platform::TerminalChanges();
    if (changes != changes_) {
      changes_ = changes;
      ReadWidth();
      drawn_.clear();
    }
    const std::string line = FitStatusLine(fields, columns_);
    if (line == drawn_) return;
    drawn_ = line;
    std::printf("\r%s\x1b[K", line.c_str());
    std::fflush(stdout);
  }

  // Lines of their own above the status line, which is drawn again next.
  void Print(const std::vector<std::string>& lines) {
    if (!shown_) return;
    std::printf("\r\x1b[K");
    for (const std::string& line : lines) {
      std::printf("%s\n", CutToColumns(line, static_cast<size_t>(std::max(1, columns_ - 1))).c_str());
    }
    std::fflush(stdout);
    drawn_.clear();
  }

  void End() {
    if (!shown_ || drawn_.empty()) return;
    std::printf("\n");
    std::fflush(stdout);
    drawn_.clear();
  }

 private:
  void ReadWidth() {
    const int columns = platform::TerminalColumns();
    columns_ = columns > 0 ? columns : 80;
  }

  bool shown_;
  uint32_t changes_;
  int columns_ = 80;
  std::string drawn_;
};

// What stays from file to file: the volume the keys set.
struct Session {
  uint8_t volume;
};

class Player {
 public:
  Player(const Options& options, player::Song& song, Session& session)
      : options_(options), song_(song), session_(session) {}

  // Plays the loaded song until it is done or a key moves on.
  Next Play(const std::string& position, const std::string& file, Status& status) {
    position_ = position;
    file_ = file;
    // Measured from --start, whatever the file before left requested.
    target_ = TargetTicks();
    played_ = 0;
    played_machine_ = 0;
    paused_ = false;
    Start(options_.start_order);
    uint32_t polls = 0;
    while (true) {
      const platform::MachineTicks before = platform::Now();
      platform::WaitUntil(before + platform::MillisecondsToTicks(PollMs));
      if (!paused_) played_machine_ += platform::Now() - before;
      played_ = TicksOf(played_machine_);
      if (const auto next = Keys(status)) {
        Stop();
        return *next;
      }
      if (!paused_ && (player::Sequencer().Playing == 0 || played_ >= target_ ||
                       (options_.once && player::Sequencer().SongLoops > 0))) {
        Stop();
        return Next::Forward;
      }
      if (polls++ % StatusEveryPolls == 0) status.Draw(Fields());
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
    for (auto& level : player::Sequencer().ChannelVolumes) level = session_.volume;
    RequestStart(order);
    player::ResetForNewSong();
    player::StartSong(song_);
  }

  void Stop() {
    if (paused_) Resume();  // StopSong drains what the output still holds
    player::StopSong();
  }

  // The keys of every command-line player; an arrow seeks by one order
  // entry, space pauses and resumes where the song was.
  std::optional<Next> Keys(Status& status) {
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
          SetVolume(session_.volume + VolumeStep);
          break;
        case '-':
          SetVolume(session_.volume - VolumeStep);
          break;
        case ' ':
          if (paused_) {
            Resume();
          } else {
            Pause();
          }
          break;
        case 'h':
        case 'H':
        case '?':
          status.Print({std::begin(KeyLines), std::end(KeyLines)});
          break;
        default:
          break;
      }
    }
    return std::nullopt;
  }

  void SetVolume(int level) {
    session_.volume = static_cast<uint8_t>(std::clamp(level, 0, 255));
    for (auto& channel : player::Sequencer().ChannelVolumes) channel = session_.volume;
  }

  // The sequencer holds still and the output gets no buffer: it plays
  // silence. The mixed buffers stay in the ring, and Resume hands them out
  // again, so play goes on from the tick it stopped at.
  void Pause() {
    player::Sequencer().Playing = 0;
    sound::SetBufferSource(sound::NoBuffer);
    paused_ = true;
  }

  void Resume() {
    // The output found no buffer while paused; that was no underrun, and
    // must not lower the rate.
    sound::Output().UnderrunCount = 0;
    sound::SetBufferSource(sound::TakeFullBuffer);
    player::Sequencer().Playing = 1;
    paused_ = false;
  }

  void Seek(int step) {
    if (paused_) return;
    const int order = std::clamp(int{player::Sequencer().CurrentRow.OrderNumber} + step, 1,
                                 std::max<int>(1, song_.SongLength));
    player::StopSong();
    Start(static_cast<uint16_t>(order));
  }

  std::vector<StatusField> Fields() const {
    const player::RowRecord& row = player::Sequencer().CurrentRow;
    auto number = [](const char* name, unsigned value) { return name + std::to_string(value); };
    std::string title = OneLine(TitleText(song_));
    if (!title.empty()) title = "\"" + title + "\"";
    const sound::OutputDevice* device = sound::Output().CurrentDevice;
    // Rank: what goes first when the line is too wide.
    return {
        {position_, 7},
        {file_, Kept, true},
        {title, 5},
        {ShortFormat(song_), 4},
        {device != nullptr ? device->Name.str() : std::string(), 3},
        {number("order ", row.OrderNumber) + "/" + std::to_string(song_.SongLength), 9},
        {number("pattern ", song_.OrderPattern(row.OrderNumber)), 2},
        {number("row ", row.RowNumber), 6},
        {number("speed ", player::Position().Speed) + number(" tempo ", player::Position().Tempo), 1},
        {Clock(played_) + " / " + (target_ == MaxBaseTicks ? "-" : Clock(target_)), Kept},
        {number("vol ", session_.volume), 8},
        {paused_ ? "[paused]" : "", Kept},
        {"h: keys", 0},
    };
  }

  const Options& options_;
  player::Song& song_;
  Session& session_;
  const bool keys_ = isatty(STDIN_FILENO) == 1 || std::getenv("VZ_INPUT") != nullptr;
  std::string position_, file_;
  uint32_t target_ = 0;
  uint32_t played_ = 0;  // base ticks heard so far
  platform::MachineTicks played_machine_ = 0;
  bool paused_ = false;
};

}  // namespace

int RunLive(const Options& options, const SongFiles& files) {
  // The DMA outputs' ring, before anything else takes DOS's memory: without
  // it the card's transfers go to 0000:0000, over the vectors and the BIOS
  // data, where the keyboard buffer's head and tail lose the keys typed.
  if (!sound::AllocateDmaRing()) {
    std::fprintf(stderr, "vzplay: no DOS memory for the DMA ring\n");
    return 1;
  }
  sound::DmaOutput().SbIrq = platform::Settings().sb_irq;
  sound::DmaOutput().SbDma = platform::Settings().sb_dma;
  sound::SelectDevice(
      sound::FindDevice(options.device.empty() ? DefaultLiveDevice : options.device));
  sound::Output().MixRate = options.rate_hz;
  player::ApplyMixRate(options.rate_hz);
  player::Sequencer().MaxMixRate = player::Sequencer().OutputRate;
  player::Sequencer().LoopAlways = 1;

  Status status(isatty(STDOUT_FILENO) == 1 && !options.quiet);
  Session session{options.volume};
  const int count = static_cast<int>(options.files.size());
  int status_code = 0;
  player::Song song;
  int index = 0;
  int direction = 1;
  int failed_in_a_row = 0;
  while (index >= 0 && index < count) {
    song.SetMemberName("");
    song.Load(files.DosName(static_cast<size_t>(index)));
    std::string problem;
    if (player::LoadFailed(song.LoadStatus) ||
        song.LoadStatus == player::LoadStatus::NotRecognised) {
      problem = FailureLine(options.files[index], song);
    } else if (const std::string start = StartProblem(song, options); !start.empty()) {
      problem = OneLine(options.files[index]) + ": " + start;
    }
    if (!problem.empty()) {
      status.End();
      std::fprintf(stderr, "vzplay: %s\n", problem.c_str());
      status_code = 1;
      // A list of nothing but bad files ends instead of turning for ever.
      if (++failed_in_a_row >= count) break;
    } else {
      failed_in_a_row = 0;
      const std::string position =
          "[" + std::to_string(index + 1) + "/" + std::to_string(count) + "]";
      Player player(options, song, session);
      const Next next = player.Play(position, OneLine(options.files[index]), status);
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
