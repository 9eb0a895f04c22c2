#include "app/main_menu.h"

#include "app/reader_graphics.h"
#include "app/reader_state.h"
#include "platform/dos/console.h"

namespace app {

// Until the menus land, the reader shows the faded-in picture until a key
// is pressed, then ends the way the main menu ends.
void MainMenu() {
  if (platform::ReadKey() == 0) platform::ReadKey();  // an extended key's scan code
  Reader().PagesFile.Close();
  ShutDownGraphics();
}

}  // namespace app
