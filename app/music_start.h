// The music path of the program body: memory, tables and device set-up,
// then the first song and the main menu.
#pragma once

namespace app {

void RunMusicPath();

}  // namespace app
