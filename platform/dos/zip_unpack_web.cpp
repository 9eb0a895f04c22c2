// The web page unpacks an issue's zip itself (web/page.js) and starts the
// reader in the folder it made: the reader there reads no zip files.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>

#include "platform/dos/zip_unpack.h"

namespace platform {

bool LooksLikeZip(int fd) {
  uint8_t head[4] = {};
  return pread(fd, head, sizeof head, 0) == 4 && head[0] == 'P' && head[1] == 'K';
}

std::string UnpackIssueZip(int, int, const std::string&, const ZipLimits&) {
  return "is a zip file: on the web page, give it to the page (drop it, or ?issue=NAME.zip)";
}

}  // namespace platform
