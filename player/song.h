// The song: one music module in memory, in the form every loader fills and
// the sequencer reads. Numbers of samples, patterns, tracks, order positions,
// rows and channels are 1-based; 0 means "none".
//
// Small objects (Sample, Track, Pattern) come from ObjectMemory, everything
// else (strings, order lists, layouts, track arrays, sample headers and data)
// from DataMemory; no block exceeds 65,520 bytes.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/short_string.h"
#include "player/heap_string.h"
#include "player/load_status.h"
#include "player/note_cell.h"
#include "player/pattern.h"
#include "player/sample.h"
#include "player/track.h"

namespace player {

class FileStream;

constexpr uint16_t OrderCount = 256;
constexpr uint8_t MaxSongChannels = 16;

// An ordered collection indexed by item number. Item 0 is an empty
// placeholder like the others; items are created in order and owned.
template <typename T>
class ObjectCollection {
 public:
  ObjectCollection() = default;
  ~ObjectCollection() { Clear(); }
  ObjectCollection(const ObjectCollection&) = delete;
  ObjectCollection& operator=(const ObjectCollection&) = delete;

  uint16_t Count() const { return static_cast<uint16_t>(items_.size()); }
  // Existing item n or nil; never allocates (safe at interrupt time).
  T* At(uint16_t n) const { return n < items_.size() ? items_[n] : nullptr; }
  void Append(T* item) { items_.push_back(item); }
  void Clear();  // destroys every item and gives its memory back

 private:
  std::vector<T*> items_;
};

class Song {
 public:
  Song();           // Song.Init
  virtual ~Song();  // Song.Done
  Song(const Song&) = delete;
  Song& operator=(const Song&) = delete;

  void Clear();  // release everything, then reset; forgets MemberName too

  // Completes the name, opens the file and offers it to the loader table.
  void Load(std::string_view file_name);
  // Reads the probe at the stream's position and runs the loaders in order.
  void Detect(FileStream& stream);

  void SetTitle(std::string_view text);
  std::string TitleText() const;
  std::string GetMemberName() const;
  void SetMemberName(std::string_view text);
  std::string DirectoryText() const;

  // Item n, creating missing items up to n; nil when memory runs out.
  Sample* GetSample(uint16_t n);
  Track* GetTrack(uint16_t n);
  Pattern* GetPattern(uint16_t n);

  // Lookups that never allocate: what the sequencer and mixer use.
  Sample* FindSample(uint16_t n) const { return Samples.At(n); }
  Track* FindTrack(uint16_t n) const { return Tracks.At(n); }
  Pattern* FindPattern(uint16_t n) const { return Patterns.At(n); }
  // The header of sample n, nil for a missing or empty slot.
  const SampleHeader* FindSampleHeader(uint16_t n) const;

  // Order position i is 1..256; 0 when the list is nil or i is out of range.
  uint8_t OrderPattern(uint16_t i) const;
  uint8_t OrderSpeed(uint16_t i) const;
  void SetOrderPattern(uint16_t i, uint8_t pattern);
  void SetOrderSpeed(uint16_t i, uint8_t speed);
  // Never allocates: a missing pattern gives nil.
  Pattern* PatternAtOrder(uint16_t i) const;
  // Row and channel 1-based; an all-zero cell where nothing is stored.
  void GetCell(uint16_t order, uint16_t row, uint8_t channel, NoteCell& cell) const;

  uint16_t FirstOrder = 1;        // first order position a loader keeps
  uint16_t LastOrder = 256;       // highest order position a loader keeps
  uint8_t* Title = nullptr;       // heap string
  uint8_t* MemberName = nullptr;  // heap string; kept across Load
  uint8_t* Directory = nullptr;   // heap string, directory of the loaded file
  platform::ShortString<8> FileName;
  platform::ShortString<4> Extension;  // with its dot
  uint8_t TickZeroEffects = 0;         // per-tick effects also on a row's first tick
  uint8_t InitialSpeed = 1;
  uint8_t InitialTempo = 1;
  uint8_t GlobalVolume = 0;  // stored only
  uint8_t ChannelCount = 0;  // 1..16 once loaded
  ObjectCollection<Sample> Samples;
  uint16_t SongLength = 0;
  uint16_t RestartOrder = 0;       // 0 = none
  uint8_t* Orders = nullptr;       // 256 bytes, position i at byte i - 1
  uint8_t* OrderSpeeds = nullptr;  // 256 bytes, 0 = keep the current speed
  ObjectCollection<Pattern> Patterns;
  ObjectCollection<Track> Tracks;
  player::LoadStatus LoadStatus = player::LoadStatus::NotRecognised;
  uint16_t LoadErrorInfo = 0;
  // Why the load failed or was cut short, a few English words ("the header
  // ends early"); "" when it loaded whole.
  std::string LoadReason;
  uint8_t FromContainer = 0;
  player::FormatCode FormatCode = player::FormatCode::None;

 private:
  void Release();
  void Reset();
};

}  // namespace player
