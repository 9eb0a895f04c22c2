// The numbered text menu of vzsetup.
#pragma once
#include <iosfwd>
#include <string>

#include "app/config_record.h"

namespace vzsetup {

// Runs the menu on `in`/`out`; true when the user chose to save. When
// `existing_file` is not empty, saving asks first whether to replace it.
bool RunMenu(app::ConfigRecord& record, std::istream& in, std::ostream& out,
             const std::string& existing_file);

}  // namespace vzsetup
