/*
 * Opens a song file and offers it to the loaders in table order until one moves LoadStatus away
 * from NotRecognised. Song::Load empties the song, settles the full path and opens the stream;
 * Detect then reads the probe once and rewinds the stream before each try. The outcome is left in
 * LoadStatus and LoadErrorInfo.
 */
#include <algorithm>
#include <string>

#include "platform/dos/files.h"
#include "player/file_stream.h"
#include "player/formats/loader_table.h"
#include "player/song.h"

namespace player {
namespace {

constexpr size_t PathCapacity = 79;

std::string Cut(std::string text, size_t capacity) {
  if (text.size() > capacity) text.resize(capacity);
  return text;
}

// Directory (with its final backslash), name and extension (with its dot),
// as the run-time library's path split gives them.
struct PathParts {
  std::string directory, name, extension;
};

PathParts SplitPath(const std::string& path) {
  PathParts parts;
  // The colon counts as a separator too: "C:SONG.MOD" splits into "C:", "SONG" and ".MOD". Only
  // the last dot starts the extension, so "A.B.MOD" keeps "A.B" as its name.
  const size_t slash = path.find_last_of("\\:");
  const size_t name_start = slash == std::string::npos ? 0 : slash + 1;
  parts.directory = path.substr(0, name_start);
  const std::string rest = path.substr(name_start);
  const size_t dot = rest.find_last_of('.');
  parts.name = rest.substr(0, dot);
  if (dot != std::string::npos) parts.extension = rest.substr(dot);
  return parts;
}

}  // namespace

void ReadProbe(FileStream& stream, uint32_t start, Probe& probe) {
  const uint32_t size = stream.Size();
  const uint32_t available = size > start ? size - start : 0;
  // A file shorter than the probe leaves zeros behind its data; reading only what is there keeps
  // the stream from going into its error state.
  probe.fill(0);
  stream.Read(probe.data(), std::min(available, ProbeBytes));
}

void Song::Load(std::string_view file_name) {
  const std::string name = Cut(std::string(file_name), PathCapacity);

  // The order range and member name are inputs to the load, so they are carried across Clear.
  const uint16_t first_order = FirstOrder;
  const uint16_t last_order = LastOrder;
  const std::string member = Cut(GetMemberName(), 12);
  Clear();
  FirstOrder = first_order;
  LastOrder = last_order;
  SetMemberName(member);

  const PathParts parts = SplitPath(Cut(platform::DosExpandPath(name), PathCapacity));
  Directory = NewHeapString(parts.directory);
  FileName = parts.name;
  Extension = parts.extension.empty() ? std::string(".MOD") : parts.extension;

  // Opens the path rebuilt from the stored fields, so a name given without an extension is looked
  // for as .MOD.
  FileStream stream(Cut(parts.directory + FileName.str() + Extension.str(), PathCapacity));
  if (stream.Status != StreamStatus::Ok) {
    LoadStatus = player::LoadStatus::OpenFailed;
    LoadErrorInfo = stream.ErrorInfo;
    stream.Close();
    return;
  }
  // Must be set before Detect, whose loop goes on only while this status stands.
  LoadStatus = player::LoadStatus::NotRecognised;
  LoadErrorInfo = 0;
  Detect(stream);
  if (LoadStatus != player::LoadStatus::Loaded) LoadErrorInfo = stream.ErrorInfo;
  stream.Close();
}

void Song::Detect(FileStream& stream) {
  const uint32_t start = stream.Position();
  FromContainer = 0;
  Probe probe{};
  ReadProbe(stream, start, probe);
  if (stream.Status != StreamStatus::Ok) {
    LoadStatus = player::LoadStatus::ReadError;
    LoadErrorInfo = stream.ErrorInfo;
    LoadReason = "the file cannot be read";
    return;
  }
  for (const LoaderEntry* entry : LoaderTable) {
    if (LoadStatus != player::LoadStatus::NotRecognised) break;
    stream.Seek(start);
    TryEntry(*entry, *this, stream, probe);
  }
}

}  // namespace player
