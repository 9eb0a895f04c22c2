// A fresh virtual machine for a test and a scratch directory on the host
// mounted as a DOS drive, so that system code reaches test files by DOS
// names ("D:\PIC.PCX"). The directory is removed at the end.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fixtures {

// A freshly started headless machine with the virtual clock and a main heap
// of heap_bytes (the previous machine, and its mounts, are stopped first).
void StartTestMachine(uint32_t heap_bytes = 16u << 20);

// The host's directory for temporary files (TMPDIR, else /tmp).
std::string HostTempDirectory();

class ScratchDrive {
 public:
  ScratchDrive();
  ~ScratchDrive();
  ScratchDrive(const ScratchDrive&) = delete;
  ScratchDrive& operator=(const ScratchDrive&) = delete;

  // The drive's DOS root, with its trailing backslash ("D:\").
  const std::string& Root() const { return root_; }
  std::string Dos(std::string_view name) const { return root_ + std::string(name); }
  const std::string& HostPath() const { return host_; }

  // Through DOS, as the program would see the files.
  void Write(std::string_view name, const std::vector<uint8_t>& bytes) const;
  std::vector<uint8_t> Read(std::string_view name) const;
  bool Exists(std::string_view name) const;
  void MakeDirectory(std::string_view host_relative) const;

 private:
  std::string host_;
  std::string root_;
};

}  // namespace fixtures
