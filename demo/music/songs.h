// The demo issue's music, composed in code.
#pragma once

#include "player/formats/mod_writer.h"

namespace demo {

player::ModDescription Tema1();  // 4 channels, "M.K."
player::ModDescription Tema2();  // 8 channels, "8CHN"

}  // namespace demo
