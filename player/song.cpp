/*
 * Holds the memory of one module: it creates and gives back the strings, order lists and numbered
 * items, and answers lookups on them. Release frees what Reset then sets up anew, so Clear must
 * run them in that order. The Get functions for items create what is missing, while the Find
 * functions and GetCell only look up. GetCell goes from order position to pattern number to track
 * number to row, and leaves an empty cell at the first missing link.
 */
#include "player/song.h"

#include <cstring>
#include <new>

#include "mem/heap.h"
#include "platform/cpu.h"

namespace player {
namespace {

// Zeroed, so each position starts as "no pattern" or "keep the speed"; nil when memory runs out,
// which the order accessors accept.
uint8_t* NewOrderList() {
  void* block = nullptr;
  mem::DataMemory().GetMem(block, OrderCount);
  if (block != nullptr) std::memset(block, 0, OrderCount);
  return static_cast<uint8_t*>(block);
}

void FreeOrderList(uint8_t*& list) {
  if (list == nullptr) return;
  void* block = list;
  mem::DataMemory().FreeMem(block, OrderCount);
  list = nullptr;
}

// Creates items count..n of a collection, each in a block of ObjectMemory.
template <typename T, typename Make>
T* Grow(ObjectCollection<T>& items, uint16_t n, Make make) {
  // With one item present, n = 3 creates items 1, 2 and 3. If memory runs out midway, the items
  // already appended stay and a later call goes on from there.
  while (items.Count() <= n) {
    void* block = nullptr;
    mem::ObjectMemory().GetMem(block, sizeof(T));
    if (block == nullptr) return nullptr;
    T* item = make(block);
    if (item == nullptr) {
      // The maker has already destroyed its object, so just the raw block goes back.
      mem::ObjectMemory().FreeMem(block, sizeof(T));
      return nullptr;
    }
    items.Append(item);
  }
  return items.At(n);
}

}  // namespace

template <typename T>
void ObjectCollection<T>::Clear() {
  for (T* item : items_) {
    // The items were built by placement new, so the destructor is called by hand and the block
    // returned with the size it was taken with.
    item->~T();
    void* block = item;
    mem::ObjectMemory().FreeMem(block, sizeof(T));
  }
  items_.clear();
}

// Clear is defined here rather than in the header, so each item type needs its instantiation.
template class ObjectCollection<Sample>;
template class ObjectCollection<Pattern>;
template class ObjectCollection<Track>;

Song::Song() { Reset(); }

Song::~Song() {
  Release();
  DisposeHeapString(MemberName);
}

// The sequencer's interrupt code may still read the song.
void Song::Release() {
  platform::InterruptsDisabled guard;
  DisposeHeapString(Title);
  DisposeHeapString(Directory);
  Samples.Clear();
  Patterns.Clear();
  Tracks.Clear();
  FreeOrderList(Orders);
  FreeOrderList(OrderSpeeds);
}

void Song::Reset() {
  FirstOrder = 1;
  LastOrder = OrderCount;
  // Load saves and restores the member name around Clear; it is given back
  // here rather than forgotten in its block.
  DisposeHeapString(MemberName);
  // Overwritten without being freed, as the order lists are below: Reset relies on a new object or
  // on Release having run.
  Title = Directory = nullptr;
  FileName = "";
  Extension = "";
  TickZeroEffects = 0;
  InitialSpeed = 1;
  InitialTempo = 1;
  GlobalVolume = 0;
  ChannelCount = 0;
  SongLength = 0;
  RestartOrder = 0;
  Orders = NewOrderList();
  OrderSpeeds = NewOrderList();
  LoadStatus = player::LoadStatus::NotRecognised;
  LoadErrorInfo = 0;
  LoadReason.clear();
  FromContainer = 0;
  FormatCode = player::FormatCode::None;
}

void Song::Clear() {
  Release();
  Reset();
}

void Song::SetTitle(std::string_view text) {
  DisposeHeapString(Title);
  Title = NewHeapString(text);
}

std::string Song::TitleText() const { return HeapStringText(Title); }
std::string Song::GetMemberName() const { return HeapStringText(MemberName); }
std::string Song::DirectoryText() const { return HeapStringText(Directory); }

void Song::SetMemberName(std::string_view text) {
  DisposeHeapString(MemberName);
  MemberName = NewHeapString(text);
}

Sample* Song::GetSample(uint16_t n) {
  return Grow(Samples, n, [](void* block) { return new (block) Sample(); });
}

Track* Song::GetTrack(uint16_t n) {
  return Grow(Tracks, n, [](void* block) { return new (block) Track(); });
}

Pattern* Song::GetPattern(uint16_t n) {
  // ChannelCount is taken at creation, so it must be set before the first GetPattern.
  const uint8_t channels = ChannelCount;
  return Grow(Patterns, n, [channels](void* block) -> Pattern* {
    auto* pattern = new (block) Pattern(channels);
    if (pattern->Layout != nullptr) return pattern;
    pattern->~Pattern();
    return nullptr;
  });
}

const SampleHeader* Song::FindSampleHeader(uint16_t n) const {
  const Sample* sample = FindSample(n);
  return sample == nullptr ? nullptr : sample->Header;
}

uint8_t Song::OrderPattern(uint16_t i) const {
  return Orders == nullptr || i < 1 || i > OrderCount ? 0 : Orders[i - 1];
}

uint8_t Song::OrderSpeed(uint16_t i) const {
  return OrderSpeeds == nullptr || i < 1 || i > OrderCount ? 0 : OrderSpeeds[i - 1];
}

void Song::SetOrderPattern(uint16_t i, uint8_t pattern) {
  if (Orders != nullptr && i >= 1 && i <= OrderCount) Orders[i - 1] = pattern;
}

void Song::SetOrderSpeed(uint16_t i, uint8_t speed) {
  if (OrderSpeeds != nullptr && i >= 1 && i <= OrderCount) OrderSpeeds[i - 1] = speed;
}

// Read at interrupt time, so it looks up and never creates: an order naming
// a pattern that does not exist gives nil.
Pattern* Song::PatternAtOrder(uint16_t i) const {
  const uint8_t number = OrderPattern(i);
  // Tested before the lookup, because item 0 may exist as a placeholder.
  return number == 0 ? nullptr : FindPattern(number);
}

void Song::GetCell(uint16_t order, uint16_t row, uint8_t channel, NoteCell& cell) const {
  cell = NoteCell{};
  const Pattern* pattern = PatternAtOrder(order);
  if (pattern == nullptr) return;
  const uint16_t number = pattern->TrackNumber(channel);
  const Track* track = number == 0 ? nullptr : FindTrack(number);
  if (track != nullptr) track->GetRow(row, cell);
}

}  // namespace player
