// S3M pattern commands (A = 1, B = 2, ...) into internal effect codes.
#pragma once
#include <cstdint>

namespace player {

struct S3mEffect {
  uint8_t code;
  uint8_t parameter;
};

// `early` selects the early variant, whose A command keeps the speed in the
// parameter's high nibble. Commands without a counterpart here become codes
// that no effect handles.
S3mEffect ConvertS3mCommand(uint8_t command, uint8_t parameter, bool early);

}  // namespace player
