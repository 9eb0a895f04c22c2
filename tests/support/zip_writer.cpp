/*
 * Builds a zip archive in memory. ZipFile goes once over the members, appending each local header
 * and its data to the output while it gathers the matching central directory records on the side,
 * then appends those records and the end record. A field that a member overrides goes into both of
 * its headers alike and leaves the packed bytes as they are.
 */
#include "tests/support/zip_writer.h"

#include <zlib.h>

#include "platform/byte_order.h"

namespace fixtures {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t v) {
  platform::AppendLe16(out, static_cast<uint16_t>(v));
}

std::vector<uint8_t> RawDeflate(const std::vector<uint8_t>& data) {
  z_stream z{};
  // Negative window bits give a raw deflate stream without the zlib header and checksum, the form
  // a zip member holds.
  deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // deflateBound covers the worst case, so the single Z_FINISH call can end the stream; total_out
  // then tells how much to keep.
  std::vector<uint8_t> out(deflateBound(&z, static_cast<uLong>(data.size())));
  z.next_in = const_cast<uint8_t*>(data.data());
  z.avail_in = static_cast<uInt>(data.size());
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> ZipFile(const std::vector<ZipMember>& members) {
  std::vector<uint8_t> out;
  std::vector<uint8_t> directory;
  for (const ZipMember& m : members) {
    const std::vector<uint8_t> packed = m.deflate ? RawDeflate(m.data) : m.data;
    // Only the label changes: a member with `deflate` false and `method` 8 is marked as deflated
    // but holds its plain bytes.
    const uint16_t method = m.method.value_or(m.deflate ? 8 : 0);
    const uint32_t crc = m.crc.value_or(
        static_cast<uint32_t>(crc32(0, m.data.data(), static_cast<uInt>(m.data.size()))));
    const uint32_t size = m.declared_size.value_or(static_cast<uint32_t>(m.data.size()));
    // Taken before the local header is appended, because the directory record must point at that
    // header's first byte; 0 for the first member.
    const uint32_t local = static_cast<uint32_t>(out.size());
    platform::AppendLe32(out, 0x04034b50);
    Put16(out, 20);
    Put16(out, m.flags);
    Put16(out, method);
    platform::AppendLe32(out, 0);  // time and date
    platform::AppendLe32(out, crc);
    // The true length of the packed bytes, even where declared_size replaces the unpacked size
    // after it.
    platform::AppendLe32(out, static_cast<uint32_t>(packed.size()));
    platform::AppendLe32(out, size);
    Put16(out, static_cast<uint32_t>(m.name.size()));
    Put16(out, 0);
    out.insert(out.end(), m.name.begin(), m.name.end());
    out.insert(out.end(), packed.begin(), packed.end());

    platform::AppendLe32(directory, 0x02014b50);
    Put16(directory, 20);
    Put16(directory, 20);
    Put16(directory, m.flags);
    Put16(directory, method);
    platform::AppendLe32(directory, 0);
    platform::AppendLe32(directory, crc);
    platform::AppendLe32(directory, static_cast<uint32_t>(packed.size()));
    platform::AppendLe32(directory, size);
    Put16(directory, static_cast<uint32_t>(m.name.size()));
    Put16(directory, 0);  // extra
    Put16(directory, 0);  // comment
    Put16(directory, 0);  // disk
    Put16(directory, 0);  // internal attributes
    platform::AppendLe32(directory, 0);  // external attributes
    platform::AppendLe32(directory, local);
    directory.insert(directory.end(), m.name.begin(), m.name.end());
  }
  const uint32_t directory_at = static_cast<uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  platform::AppendLe32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, static_cast<uint32_t>(members.size()));
  Put16(out, static_cast<uint32_t>(members.size()));
  platform::AppendLe32(out, static_cast<uint32_t>(directory.size()));
  platform::AppendLe32(out, directory_at);
  Put16(out, 0);
  return out;
}

}  // namespace fixtures
