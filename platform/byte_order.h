// Multi-byte integers in files and BIOS blocks: little-endian (the PC's own
// order: PCX, ZIP, WAV, S3M, PSF2, VESA blocks) and big-endian (the Amiga's:
// MOD, OKT). Readers take a pointer to at least as many bytes as they read;
// writers store into such a pointer or append to a byte vector.
#pragma once
#include <cstdint>
#include <vector>

namespace platform {

inline uint16_t ReadLe16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t ReadLe32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
inline uint16_t ReadBe16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
inline uint32_t ReadBe32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

inline void WriteLe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value);
  p[1] = static_cast<uint8_t>(value >> 8);
}
inline void WriteLe32(uint8_t* p, uint32_t value) {
  WriteLe16(p, static_cast<uint16_t>(value));
  WriteLe16(p + 2, static_cast<uint16_t>(value >> 16));
}
inline void WriteBe16(uint8_t* p, uint16_t value) {
  p[0] = static_cast<uint8_t>(value >> 8);
  p[1] = static_cast<uint8_t>(value);
}
inline void WriteBe32(uint8_t* p, uint32_t value) {
  WriteBe16(p, static_cast<uint16_t>(value >> 16));
  WriteBe16(p + 2, static_cast<uint16_t>(value));
}

inline void AppendLe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void AppendLe32(std::vector<uint8_t>& out, uint32_t value) {
  AppendLe16(out, static_cast<uint16_t>(value));
  AppendLe16(out, static_cast<uint16_t>(value >> 16));
}
inline void AppendBe16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value >> 8));
  out.push_back(static_cast<uint8_t>(value));
}
inline void AppendBe32(std::vector<uint8_t>& out, uint32_t value) {
  AppendBe16(out, static_cast<uint16_t>(value >> 16));
  AppendBe16(out, static_cast<uint16_t>(value));
}

}  // namespace platform
