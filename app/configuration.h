// Start-up: data files, configuration, music list, structure, graphics.
#pragma once

namespace app {

// Reads "vzine.ini" into the reader state and applies the defaults.
void ReadConfigRecord();

// Every step from the data-file check to the pointer; ends the program
// itself on the failures it reports.
void ReadConfiguration();

}  // namespace app
