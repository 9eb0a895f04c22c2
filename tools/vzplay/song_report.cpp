/*
 * Builds the texts vzplay prints about a song: a block of "Name: value" lines, or a single line
 * for a failed load. Both take their status from StatusText, which joins the loader's status
 * number with words and, for a file that would not open, asks OpenProblem to look at the host file
 * again. NoLoaderClaimed tells files that are no module from damaged ones; StatusText and the
 * short form of InfoBlock both ask it, so the format lines and the status agree.
 */
#include "tools/vzplay/song_report.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/dos/cp437.h"
#include "player/song.h"
#include "tools/vzplay/ignored_commands.h"

namespace vzplay {
namespace {

// A DOS file's size is a 32-bit count.
constexpr uint64_t DosLargestFile = 0xFFFFFFFFu;

}  // namespace

std::string LoadStatusWords(player::LoadStatus status) {
  using player::LoadStatus;
  // There is no default label, so a compiler that checks enum switches can point out a status
  // added later; the return at the end catches values without a case.
  switch (status) {
    case LoadStatus::NotRecognised:
      return "not a module this player knows";
    case LoadStatus::Loaded:
      return "loaded";
    case LoadStatus::Truncated:
      return "loaded, but the file ends early";
    case LoadStatus::OpenFailed:
      return "cannot open the file";
    case LoadStatus::NoMemory:
      return "out of memory";
    case LoadStatus::ReadError:
      return "read error or damaged file";
    case LoadStatus::Refused:
      return "format recognised but not supported";
  }
  return "unknown status";
}

std::string FormatName(player::FormatCode code) {
  using player::FormatCode;
  switch (code) {
    case FormatCode::None:
      return "none";
    case FormatCode::ModMK:
      return "MOD, 31 samples, M.K.";
    case FormatCode::ModFLT4:
      return "MOD, 31 samples, FLT4";
    case FormatCode::Mod15:
      return "MOD, 15 samples";
    case FormatCode::Qzplay:
      return "QZPLAY (refused)";
    case FormatCode::Okt:
      return "OKT";
    case FormatCode::Composer669:
      return "669";
    case FormatCode::Wow:
      return "WOW, 8 channels";
    case FormatCode::ModMultiChannel:
      return "MOD, 6CHN/8CHN";
    case FormatCode::S3m:
      return "S3M";
    case FormatCode::S3mEarly:
      return "S3M, early variant";
    case FormatCode::Stm:
      return "STM";
  }
  return "unknown";
}

std::string SongEndWords(player::SongEnd end) {
  switch (end) {
    case player::SongEnd::Ended:
      return "ends";
    case player::SongEnd::Looped:
      return "loops";
    // Neither value names an end or a repeat, so both fall to the words after the switch.
    case player::SongEnd::Playing:
    case player::SongEnd::Stalled:
      break;
  }
  return "none found";
}

std::string OneLine(const std::string& value) {
  std::string out;
  for (const char c : value) {
    // Plain char may be signed, and bytes of 0x80 and up would then be negative and pass the "<
    // 0x20" test. As unsigned values they are copied as they are, which keeps UTF-8 names whole.
    const auto byte = static_cast<unsigned char>(c);
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (byte < 0x20 || byte == 0x7F) {
      // Four characters and the closing zero: byte 0x1B becomes \x1B.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

std::string OpenProblem(const std::string& host_path) {
  // Looked at, never opened blocking: a FIFO would wait for a writer.
  struct stat st {};
  // stat follows symbolic links, so a link is judged by what it points to, and a dangling one is
  // reported as missing.
  if (stat(host_path.c_str(), &st) != 0) return std::strerror(errno);
  if (S_ISDIR(st.st_mode)) return std::strerror(EISDIR);
  if (S_ISFIFO(st.st_mode)) return "a FIFO (named pipe), not a file";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device, not a file";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  // The size is compared only after the regular-file test. 4294967295 bytes still pass, one more
  // does not.
  if (static_cast<uint64_t>(st.st_size) > DosLargestFile) {
    return "too large: " + std::to_string(st.st_size) +
           " bytes, more than a DOS file can hold (4 GiB - 1)";
  }
  // The open is tried because stat succeeds on files the user may not read. O_NONBLOCK keeps the
  // call from waiting even if the path has become a FIFO since the stat.
  const int fd = open(host_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  close(fd);
  return {};
}

bool NoLoaderClaimed(const player::Song& song) {
  // Damaged modules and files that are no module share this one status, so the checks below have
  // to tell them apart. A 15-sample MOD with a SongLength above 0 still counts as damaged.
  if (song.LoadStatus != player::LoadStatus::ReadError) return false;
  // Too short for the probe: no loader was asked.
  if (song.FormatCode == player::FormatCode::None) return true;
  // The last loader tries every file as a 15-sample MOD, which has no
  // signature: failing its plausibility checks, it read nothing, not even
  // the order list.
  return song.FormatCode == player::FormatCode::Mod15 && song.SongLength == 0;
}

namespace {

// "N (words: reason)", with the host's reason for a file that would not
// open and the loader's for one that did not load whole.
std::string StatusText(const std::string& file, const player::Song& song) {
  // An unclaimed file gives "5 (not a module (format not recognised))", so the number stays the
  // loader's and only the words change.
  const bool unclaimed = NoLoaderClaimed(song);
  std::string words =
      unclaimed ? "not a module (format not recognised)" : LoadStatusWords(song.LoadStatus);
  if (song.LoadStatus == player::LoadStatus::OpenFailed) {
    // The file is looked at anew, after the loader failed, so it may open by now; the general
    // words then stand alone.
    const std::string problem = OpenProblem(file);
    if (!problem.empty()) words += ": " + problem;
  } else if (!unclaimed && !song.LoadReason.empty()) {
    // Not reached for an unclaimed file, where a loader's reason would speak of a format the file
    // does not have.
    words += ": " + song.LoadReason;
  }
  return std::to_string(static_cast<int>(song.LoadStatus)) + " (" + words + ")";
}

// Code page 437 text as UTF-8, without the blanks and zeros that pad it.
std::string Utf8Text(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
  // The padding is trimmed while each character is still one byte; blanks at the front or inside
  // the text stay.
  return platform::Cp437ToUtf8(text);
}

}  // namespace

std::string InfoBlock(const std::string& file, const player::Song& song,
                      const player::PlayingTime* time) {
  // Items 1..n of a collection; item 0 is its placeholder.
  auto items = [](uint16_t count) { return count > 0 ? count - 1 : 0; };
  // Counts the samples that have a header. With a Count() of 32, numbers 1 to 31 are tried, and
  // "Samples" says 31 while "SamplesUsed" may say less.
  int used = 0;
  for (uint16_t n = 1; n < song.Samples.Count(); ++n) {
    if (song.FindSampleHeader(n) != nullptr) ++used;
  }
  std::string out;
  auto line = [&out](const char* name, const std::string& value) {
    // Escaping here covers every value in the block, so no caller of `line` has to think of it.
    out += std::string(name) + ": " + OneLine(value) + "\n";
  };
  line("File", file);
  if (time == nullptr) {
    // A file no loader claimed has no format, whatever the last one tried.
    if (song.FormatCode != player::FormatCode::None && !NoLoaderClaimed(song)) {
      line("Format", FormatName(song.FormatCode));
      line("FormatCode", std::to_string(static_cast<int>(song.FormatCode)));
    }
    line("LoadStatus", StatusText(file, song));
    return out;
  }
  line("Title", Utf8Text(song.TitleText()));
  if (song.FromContainer != 0) line("Member", Utf8Text(song.GetMemberName()));
  line("Format", FormatName(song.FormatCode));
  line("FormatCode", std::to_string(static_cast<int>(song.FormatCode)));
  line("LoadStatus", StatusText(file, song));
  line("ChannelCount", std::to_string(song.ChannelCount));
  line("SongLength", std::to_string(song.SongLength));
  line("RestartOrder", std::to_string(song.RestartOrder));
  line("InitialSpeed", std::to_string(song.InitialSpeed));
  line("InitialTempo", std::to_string(song.InitialTempo));
  line("Patterns", std::to_string(items(song.Patterns.Count())));
  line("Samples", std::to_string(items(song.Samples.Count())));
  line("SamplesUsed", std::to_string(used));
  char seconds[32];
  // Base ticks are 1/50 s, so two decimals show them exactly: 6001 ticks print as 120.02.
  std::snprintf(seconds, sizeof seconds, "%.2f", time->base_ticks / 50.0);
  line("PlayingTime", seconds);
  line("SongEnd", SongEndWords(time->end));
  const std::string ignored = IgnoredCommands(song);
  line("IgnoredCommands", ignored.empty() ? "none" : ignored);
  return out;
}

std::string FailureLine(const std::string& file, const player::Song& song) {
  // Shares StatusText with the info block, so both describe a failed load with the same number and
  // words.
  return file + ": status " + StatusText(file, song);
}

}  // namespace vzplay
