// The numbered text menu of vzsetup, in Portuguese like the reader.
#pragma once
#include <iosfwd>

#include "app/config_record.h"

namespace vzsetup {

// Runs the menu on `in`/`out`; true when the user chose to save.
bool RunMenu(app::ConfigRecord& record, std::istream& in, std::ostream& out);

}  // namespace vzsetup
