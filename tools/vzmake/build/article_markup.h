// Article sources: UTF-8 text, one stored line per source line, with codes
// in braces for the renderer's control codes:
//   {c N}  text colour N (0..15)      {b N}  opens or closes a framed span
//   {f N}  font N (0..5)              {n}    no justification after it
//   {{     a literal "{"              {x HH ...}  the bytes HH as they are
// The raw bytes are what no other markup shows: blank-cell control bytes,
// a code whose parameter is out of range, a byte with no text character.
// A parameter 0 is stored as the line's terminator, so it can only be the
// last code of a line.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/vzmake/check/diagnostics.h"

namespace vzmake {

// The stored article (lines with their terminators, then the end marker),
// or nothing with the refusals in `findings` (warnings are added too).
bool EncodeArticle(const std::string& source, const std::string& file, Findings& findings,
                   std::vector<uint8_t>& stored);

}  // namespace vzmake
