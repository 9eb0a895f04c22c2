// The machine every fuzz target runs on: headless, virtual clock, a fresh
// main heap, and a scratch host directory mounted as a DOS drive (removed at
// exit) into which each input is written as a file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz {

// Starts the machine once per process; later calls return the same root.
// Returns the DOS path of the scratch drive, ending in a backslash.
const std::string& StartFuzzMachine(uint32_t heap_bytes);

// Makes a fresh scratch directory and returns its host path ("" when none
// can be made). Every input is written to a file and read back, so it lies
// in memory where the host has a tmpfs (/dev/shm), unless TMPDIR names a
// place.
std::string MakeScratchDirectory();

// Writes `data` as the scratch file `file_name` (8.3) and returns its DOS name.
std::string WriteScratchFile(const std::string& file_name, const uint8_t* data, size_t size);

}  // namespace fuzz
