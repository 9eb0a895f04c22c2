// The reader's main loop: the main menu, the section menus and the pages.
#pragma once

namespace app {

// Runs until the user leaves the reader, then shuts the graphics down.
void MainMenu();

}  // namespace app
