// An issue's zip file unpacked natively: the central directory read, the
// names checked, stored members copied and deflated ones inflated by zlib.
#include "platform/dos/zip_unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/byte_order.h"
#include "platform/dos/internal/names.h"
#include "platform/program.h"

namespace platform {
namespace {

constexpr uint32_t kEndSignature = 0x06054b50;
constexpr uint32_t kCentralSignature = 0x02014b50;
constexpr uint32_t kLocalSignature = 0x04034b50;
constexpr size_t kEndBytes = 22;      // end of central directory, without its comment
constexpr size_t kCentralBytes = 46;  // central directory entry, without its name
constexpr size_t kLocalBytes = 30;    // local header, without its name
// The comment's length is a 16-bit field, which bounds how far before the end of the file the
// record can start.
constexpr size_t kMaxComment = 65535;
constexpr size_t kChunk = 64 * 1024;
constexpr uint16_t kFlagEncrypted = 0x0001;
constexpr uint16_t kStored = 0;
constexpr uint16_t kDeflated = 8;
constexpr const char* kIssueKey = "VZINE.CMP";

// Fills the whole buffer or fails: short reads are continued, interrupted ones repeated, and the
// end of the file counts as failure. pread leaves the descriptor's own position alone.
bool ReadAt(int fd, void* buffer, size_t count, uint64_t offset) {
  auto* bytes = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    const ssize_t n = pread(fd, bytes, count, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

// Anything but a regular file counts as 0 bytes, which FindEnd then rejects as too short.
uint64_t FileSize(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? static_cast<uint64_t>(st.st_size) : 0;
}

// Where the end-of-central-directory record starts; false when there is none.
bool FindEnd(int fd, uint64_t size, uint64_t& end_at, std::vector<uint8_t>& record) {
  if (size < kEndBytes) return false;
  const uint64_t tail = std::min<uint64_t>(size, kEndBytes + kMaxComment);
  std::vector<uint8_t> bytes(tail);
  if (!ReadAt(fd, bytes.data(), tail, size - tail)) return false;
  // Searches backwards, so the last signature in the tail wins. The first position tried is the
  // one where the record just fits: in a 22-byte file `at` starts at 1 and the body runs once,
  // with 0.
  for (size_t at = tail - kEndBytes + 1; at-- > 0;) {
    if (ReadLe32(&bytes[at]) == kEndSignature) {
      end_at = size - tail + at;
      record.assign(bytes.begin() + static_cast<ptrdiff_t>(at),
                    bytes.begin() + static_cast<ptrdiff_t>(at + kEndBytes));
      return true;
    }
  }
  return false;
}

// One entry of the central directory. Sizes, method and CRC-32 are taken from here, and UnpackData
// holds the data to them; the local header serves only to locate the data.
struct Member {
  std::string name;                // as stored
  std::vector<std::string> parts;  // its path, "" and "." left out
  bool directory = false;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint32_t packed = 0;
  uint32_t size = 0;
  uint32_t local = 0;  // offset of its local header
};

// Splits a member's name; "" or the reason it is refused.
std::string SplitName(Member& m) {
  std::string name = m.name;
  // Backslashes count as separators too, so the checks below see every path in one form. The name
  // must not be empty, because front() and back() are used; ReadDirectory makes sure of that.
  std::replace(name.begin(), name.end(), '\\', '/');
  if (name.find('\0') != std::string::npos) return "damaged: a member's name holds a zero byte";
  if (name.front() == '/' || (name.size() >= 2 && name[1] == ':')) {
    return "has a member with an absolute name (" + m.name + "): refused";
  }
  m.directory = name.back() == '/';
  size_t start = 0;
  // The bound is inclusive so that the empty piece after a final slash ends the loop normally:
  // "A//B/" yields the parts A and B and marks a directory.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    // Only a whole part counts as climbing; a name such as "A..B" is accepted.
    if (part == "..") {
      return "has a member whose name climbs out of its folder (" + m.name + "): refused";
    }
    if (!part.empty() && part != ".") m.parts.push_back(part);
    start = end + 1;
  }
  return {};
}

std::string ReadDirectory(int fd, uint64_t size, const ZipLimits& limits,
                          std::vector<Member>& members) {
  uint64_t end_at = 0;
  std::vector<uint8_t> end;
  if (!FindEnd(fd, size, end_at, end)) {
    return "is not an issue: neither a directory nor a zip file";
  }
  const uint16_t count = ReadLe16(&end[10]);
  const uint32_t directory_bytes = ReadLe32(&end[12]);
  const uint32_t directory_at = ReadLe32(&end[16]);
  // The archive must be a single disk: both disk numbers are 0, and the entries on this disk equal
  // the total.
  if (ReadLe16(&end[4]) != 0 || ReadLe16(&end[6]) != 0 || ReadLe16(&end[8]) != count) {
    return "spans several disks, which is not read";
  }
  // All ones in these fields is the ZIP64 mark for a value kept in another record.
  if (count == 0xFFFF || directory_at == 0xFFFFFFFF || directory_bytes == 0xFFFFFFFF) {
    return "is a ZIP64 archive, which is not read";
  }
  if (count > limits.members) {
    return "holds " + std::to_string(count) + " members, more than the " +
           std::to_string(limits.members) + " an issue may have: refused";
  }
  // Added in 64 bits, as two 32-bit fields could wrap. Passing this also bounds the allocation
  // below by the size of the file.
  if (uint64_t{directory_at} + directory_bytes > end_at) {
    return "is damaged: its directory lies outside the file";
  }
  std::vector<uint8_t> bytes(directory_bytes);
  if (!ReadAt(fd, bytes.data(), bytes.size(), directory_at)) return "cannot be read";
  size_t at = 0;
  for (uint16_t i = 0; i < count; ++i) {
    // The fixed 46 bytes must be present before any field is read; the full record is checked
    // again once its variable lengths are known.
    if (at + kCentralBytes > bytes.size() || ReadLe32(&bytes[at]) != kCentralSignature) {
      return "is damaged: its directory ends early";
    }
    const uint8_t* e = &bytes[at];
    Member m;
    m.flags = ReadLe16(e + 8);
    m.method = ReadLe16(e + 10);
    m.crc = ReadLe32(e + 16);
    m.packed = ReadLe32(e + 20);
    m.size = ReadLe32(e + 24);
    m.local = ReadLe32(e + 42);
    const size_t name_length = ReadLe16(e + 28);
    // Name, extra field and comment follow the fixed part: with 13, 24 and 0 bytes of them the
    // record takes 46 + 13 + 24 = 83 bytes.
    const size_t record = kCentralBytes + name_length + ReadLe16(e + 30) + ReadLe16(e + 32);
    if (at + record > bytes.size()) return "is damaged: its directory ends early";
    m.name.assign(reinterpret_cast<const char*>(e + kCentralBytes), name_length);
    at += record;
    if (m.name.empty()) return "is damaged: a member has no name";
    // Names are checked for every entry, so a bad one refuses the zip even when it lies outside
    // the issue's folder.
    if (std::string error = SplitName(m); !error.empty()) return error;
    members.push_back(std::move(m));
  }
  return {};
}

// The issue's folder: the shallowest member named VZINE.CMP.
const Member* FindIssue(const std::vector<Member>& members) {
  const Member* key = nullptr;
  for (const Member& m : members) {
    if (m.directory || m.parts.empty() || UpperDosName(m.parts.back()) != kIssueKey) continue;
    // The comparison is strict, so of two candidates at the same depth the first in the directory
    // is kept.
    if (key == nullptr || m.parts.size() < key->parts.size()) key = &m;
  }
  return key;
}

// The directory of `parts[0 .. count)` below `target_fd`, made as needed;
// -1 with `error` set when a part is a file (or a link) already.
int OpenFolder(int target_fd, const std::vector<std::string>& parts, size_t count, const Member& m,
               std::string& error) {
  // A duplicate lets the loop close each descriptor as it moves down while the caller keeps
  // target_fd. With a count of 0 the duplicate itself is returned; the caller closes the result.
  int fd = dup(target_fd);
  for (size_t i = 0; i < count && fd >= 0; ++i) {
    // An existing name is expected, since members share folders. Whether it really is a directory
    // is settled by the openat below.
    if (mkdirat(fd, parts[i].c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot be unpacked: " + parts[i] + ": " + std::strerror(errno);
      close(fd);
      return -1;
    }
    // Going down one part at a time applies O_NOFOLLOW to each of them; on a whole path it would
    // guard just the last.
    const int next = openat(fd, parts[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    close(fd);
    fd = next;
    if (fd < 0) error = "is damaged: the path of " + m.name + " runs through a file";
  }
  return fd;
}

// Copies or inflates one member's data into `out`; "" or what is wrong.
std::string UnpackData(int zip_fd, uint64_t zip_size, const Member& m, int out) {
  uint8_t local[kLocalBytes];
  if (!ReadAt(zip_fd, local, sizeof local, m.local) || ReadLe32(local) != kLocalSignature) {
    return "is damaged at " + m.name;
  }
  // The local header has its own name and extra lengths, and the extra field may differ from the
  // central one. With the header at 1000, a 9-byte name and 28 extra bytes, the data starts at
  // 1067.
  const uint64_t data_at = uint64_t{m.local} + kLocalBytes + ReadLe16(local + 26) + ReadLe16(local + 28);
  if (data_at + m.packed > zip_size) return "is cut off in " + m.name;
  if (m.method == kStored && m.packed != m.size) return "is damaged at " + m.name;

  z_stream z{};
  // Negative window bits select raw deflate data, as zip members carry no zlib header or trailer.
  if (m.method == kDeflated && inflateInit2(&z, -MAX_WBITS) != Z_OK) return "cannot be unpacked";
  std::vector<uint8_t> in(kChunk);
  std::vector<uint8_t> buffer(kChunk);
  uint64_t read = 0;
  uint64_t written = 0;
  uLong crc = crc32(0L, Z_NULL, 0);
  std::string error;
  // Stored data has no end mark of its own, so it counts as ended from the start; deflated data
  // must reach Z_STREAM_END.
  bool ended = m.method == kStored;
  auto emit = [&](const uint8_t* bytes, size_t count) {
    // Checked before writing, so a member's output cannot exceed its declared size, on which the
    // total limit relies.
    if (written + count > m.size) {
      error = "is damaged: " + m.name + " unpacks to more than its declared size";
      return false;
    }
    crc = crc32(crc, bytes, static_cast<uInt>(count));
    for (size_t done = 0; done < count;) {
      const ssize_t n = write(out, bytes + done, count - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error = "cannot be unpacked: " + m.name + ": " + std::strerror(errno);
        return false;
      }
      done += static_cast<size_t>(n);
    }
    written += count;
    return true;
  };
  while (error.empty() && read < m.packed) {
    ExitOnStopSignal();
    const size_t count = static_cast<size_t>(std::min<uint64_t>(kChunk, m.packed - read));
    if (!ReadAt(zip_fd, in.data(), count, data_at + read)) {
      error = "cannot be read at " + m.name;
      break;
    }
    read += count;
    if (m.method == kStored) {
      // A failure needs no test here: emit has set `error`, which ends the loop.
      emit(in.data(), count);
      continue;
    }
    z.next_in = in.data();
    z.avail_in = static_cast<uInt>(count);
    do {  // until the inflater leaves room in the buffer: all it holds is out
      z.next_out = buffer.data();
      z.avail_out = static_cast<uInt>(buffer.size());
      const int status = inflate(&z, Z_NO_FLUSH);
      // Z_BUF_ERROR only means that no progress was possible. It comes up when the previous round
      // used the last input and exactly filled the buffer; this round then emits 0 bytes and the
      // loop ends.
      if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
        error = "is damaged: " + m.name + " does not inflate";
        break;
      }
      if (!emit(buffer.data(), buffer.size() - z.avail_out)) break;
      ended = status == Z_STREAM_END;
    } while (!ended && z.avail_out == 0);
    // Input left over after the end of the stream contradicts the packed size.
    if (ended && z.avail_in > 0) error = "is damaged at " + m.name;
  }
  // The loop leaves by break, not return, so the inflater's memory is freed on failure as well.
  if (m.method == kDeflated) inflateEnd(&z);
  if (!error.empty()) return error;
  if (!ended || written != m.size) return "is damaged: " + m.name + " is cut off";
  if (crc != m.crc) return "is damaged: " + m.name + " fails its CRC-32";
  return {};
}

}  // namespace

bool LooksLikeZip(int fd) {
  uint64_t end_at = 0;
  std::vector<uint8_t> record;
  return FindEnd(fd, FileSize(fd), end_at, record);
}

std::string UnpackIssueZip(int zip_fd, int target_fd, const std::string& skip_name,
                           const ZipLimits& limits) {
  const uint64_t zip_size = FileSize(zip_fd);
  std::vector<Member> members;
  if (std::string error = ReadDirectory(zip_fd, zip_size, limits, members); !error.empty()) {
    return error;
  }
  const Member* key = FindIssue(members);
  if (key == nullptr) return std::string("holds no ") + kIssueKey + ": it is not an issue";
  // The issue's folder as path parts: JAN/VZINE.CMP gives {JAN}. With VZINE.CMP at the root it is
  // empty, and every member with a path belongs to the issue.
  const std::vector<std::string> top(key->parts.begin(), key->parts.end() - 1);

  // Points into `members`, which must not change from here on.
  std::vector<const Member*> wanted;
  uint64_t total = 0;
  for (const Member& m : members) {
    // The length test drops the folder's own entry and keeps std::equal within the member's parts.
    // The folder is compared exactly, case included.
    if (m.parts.size() <= top.size() || !std::equal(top.begin(), top.end(), m.parts.begin())) {
      continue;
    }
    if (!m.directory && m.parts.size() == top.size() + 1 && !skip_name.empty() &&
        UpperDosName(m.parts.back()) == UpperDosName(skip_name)) {
      continue;
    }
    // This and the method test come after the folder filter, so such members elsewhere in the zip
    // do no harm.
    if (m.flags & kFlagEncrypted) return "has an encrypted member (" + m.name + "): not read";
    if (!m.directory && m.method != kStored && m.method != kDeflated) {
      return "packs " + m.name + " with method " + std::to_string(m.method) +
             ", which is not read (stored and deflated members are)";
    }
    if (!m.directory) total += m.size;
    wanted.push_back(&m);
  }
  // Judged on declared sizes before the first file is made; a refusal up to here leaves the target
  // untouched.
  if (total > limits.total_bytes) {
    return "would unpack to " + std::to_string(total) + " bytes, more than the " +
           std::to_string(limits.total_bytes >> 20) + " MiB an issue may take: refused";
  }

  for (const Member* m : wanted) {
    // Takes the folder's prefix off: with {JAN} on top, JAN/ART/A.PCX becomes ART/A.PCX, and
    // OpenFolder makes ART.
    std::vector<std::string> parts(m->parts.begin() + static_cast<ptrdiff_t>(top.size()),
                                   m->parts.end());
    std::string error;
    const int folder =
        OpenFolder(target_fd, parts, m->directory ? parts.size() : parts.size() - 1, *m, error);
    if (folder < 0) return error;
    if (m->directory) {
      close(folder);
      continue;
    }
    // O_EXCL makes a second member of the same path fail instead of overwriting the first.
    const int out = openat(folder, parts.back().c_str(),
                           O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Saved at once, because the close below may change errno.
    const int open_error = errno;
    close(folder);
    if (out < 0) {
      return open_error == EEXIST
                 ? "is damaged: it holds " + m->name + " twice"
                 : "cannot be unpacked: " + m->name + ": " + std::strerror(open_error);
    }
    error = UnpackData(zip_fd, zip_size, *m, out);
    // A write error can surface as late as the close, but an earlier error is the one reported.
    if (close(out) != 0 && error.empty()) {
      error = "cannot be unpacked: " + m->name + ": " + std::strerror(errno);
    }
    if (!error.empty()) return error;
  }
  return {};
}

}  // namespace platform
