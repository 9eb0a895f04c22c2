// The demo songs are composed with the MOD pattern helpers; this writes one
// as an S3M: notes, the effects the songs use, the volume column for Cxx,
// and the samples with their loops.
#pragma once

#include "player/writers/mod_writer.h"
#include "player/writers/s3m_writer.h"

namespace demo {

player::S3mDescription ToS3m(const player::ModDescription& mod, uint8_t tempo);

}  // namespace demo
