// The demo issue's music, composed in code.
#pragma once

#include "player/writers/archive_writer.h"
#include "player/writers/mod_writer.h"
#include "player/writers/s3m_writer.h"

namespace demo {

player::ModDescription Tema1();  // 4 channels, "M.K."
player::ModDescription Tema2();  // 8 channels, "8CHN"
player::S3mDescription Tema3();  // 6 channels, S3M
// The first two themes as S3M members of one module archive.
player::ArchiveDescription Themes();

}  // namespace demo
