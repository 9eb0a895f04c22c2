// Memory services: heaps over regions, DOS blocks and lists of heaps.
//
// A Heap serves one region with a first-fit allocator whose whole state is
// four pointers; a DosBlockHeap is a Heap over a block taken from DOS; a
// HeapList serves requests from a list of heaps in order. Blocks never exceed
// MaxBlockBytes. Far pointers are host pointers.
//
// Each operation swaps the live allocator state with interrupts disabled,
// so an interrupt handler (the mouse handler) may use ObjectMemory while the
// foreground works on another region.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/cpu.h"
#include "platform/dos/memory.h"

namespace mem {

constexpr uint32_t MaxBlockBytes = 65520;

class Heap {
 public:
  Heap();                                  // Init: an empty heap
  Heap(void* start, uint32_t size_bytes);  // InitRegion
  virtual ~Heap();                         // slot 0, Done

  // Slots 1..12 in table order.
  virtual void GetMem(void*& p, uint16_t size);
  virtual void FreeMem(void*& p, uint16_t size);
  virtual uint32_t MemAvail();
  virtual uint32_t MaxAvail();
  virtual uint32_t Size();
  virtual void Select();
  virtual void Store();
  virtual void Activate();
  virtual void Deactivate();
  virtual bool Contains(const void* p) const;
  virtual uint8_t* NewStr(const std::string& s);  // length byte + characters
  virtual void DisposeStr(uint8_t*& p);

  // Allocator state: region bounds and the allocator's bookkeeping.
  uint8_t* RegionStart = nullptr;
  uint8_t* RegionTop = nullptr;
  uint8_t* RegionEnd = nullptr;
  uint8_t* FreeList = nullptr;

 protected:
  void InitRegion(void* start, uint32_t size_bytes);
};

void RestartMemory(uint32_t heap_bytes);

// While alive, every request to ObjectMemory() is served by `heap` instead.
// An interrupt handler that needs blocks (the mouse handler's state block
// and row buffer) takes them from storage of its own this way, so it never
// holds a block of the main heap that the foreground is arranging. Interrupts
// stay disabled for the whole life of the scope; blocks taken inside it are
// freed inside it.
class ObjectMemoryScope {
 public:
  explicit ObjectMemoryScope(Heap& heap);
  ~ObjectMemoryScope();
  ObjectMemoryScope(const ObjectMemoryScope&) = delete;
  ObjectMemoryScope& operator=(const ObjectMemoryScope&) = delete;

 private:
  platform::InterruptsDisabled guard_;
  Heap& heap_;
  uint8_t* saved_[4];  // the main heap's region start, top, end and free list
};

class DosBlockHeap : public Heap {
 public:
  DosBlockHeap();            // the largest block DOS has (upper memory linked in), or empty
  ~DosBlockHeap() override;  // gives the block back to DOS

  const platform::DosBlock& Block() const { return block_; }

 private:
  friend void RestartMemory(uint32_t heap_bytes);  // forgets blocks of a reset machine

  platform::DosBlock block_;
};

class HeapList : public Heap {
 public:
  HeapList();
  ~HeapList() override;  // destroys the items it owns; global ones are only removed

  void GetMem(void*& p, uint16_t size) override;
  void FreeMem(void*& p, uint16_t size) override;
  uint32_t MemAvail() override;
  uint32_t MaxAvail() override;
  uint32_t Size() override;
  void Select() override {}
  void Store() override {}
  void Activate() override {}
  void Deactivate() override {}
  bool Contains(const void* p) const override;

  // Slots 13, 14. An owned item is destroyed with the list; Remove hands an
  // owned item back to the caller.
  void Insert(Heap* item, bool owned = false);
  void Remove(Heap* item);
  const std::vector<Heap*>& Items() const { return items_; }

 private:
  std::vector<Heap*> items_;
  std::vector<std::unique_ptr<Heap>> owned_;
};

// The program's main heap (its size is a machine setting) and the player's
// allocator: on the music path the extra DOS blocks first, the main heap last.
Heap& ObjectMemory();
HeapList& DataMemory();
HeapList& ExtraHeaps();

void InitMemory();       // module initialisation
void LinkMemoryLists();  // music path
void AddDosBlocks();     // music path, after LinkMemoryLists

// Tests and tools: a fresh main heap of `heap_bytes` (every block of the old
// one is gone), an empty DataMemory and no ExtraHeaps. DOS blocks already
// claimed stay with DOS until the machine is reset.
void RestartMemory(uint32_t heap_bytes);

}  // namespace mem
