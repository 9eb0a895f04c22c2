// The reader's entry: module initialisation in its fixed order, then the
// program body.
#pragma once

namespace app {

// Runs every module's initialisation in start-up order.
void InitModules();

// The program body: configuration, then the menus with or without music.
void RunReader();

}  // namespace app
