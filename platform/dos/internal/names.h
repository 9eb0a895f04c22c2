// Internal to platform/: DOS 8.3 names, as the directory search compares them.
#pragma once
#include <string>
#include <string_view>

namespace platform {

// ASCII upper case only, as DOS folds names (bytes >= 80h stay as they are).
std::string UpperDosName(std::string_view name);

// True when `name` (any case) is a plain 8.3 name: a base of 1..8 and an
// optional extension of 1..3 characters DOS accepts in names. Host names with
// bytes >= 80h are not: they are UTF-8, not code page 437.
bool IsShortName(std::string_view name);

// DOS wildcard match of an 8.3 name against a search pattern ("*.*",
// "*.MOD", "A?C"). Both are split into an 8-character base and a 3-character
// extension padded with blanks; '*' fills the rest of its field with '?', and
// '?' matches any character including the padding, so "*" alone finds only
// names without an extension. Case is ignored.
bool MatchesDosPattern(std::string_view name, std::string_view pattern);

// True when `name` names a DOS character device (LPT1 or PRN, any case, with
// or without a trailing colon), which exists in every directory. With an
// extension (PRN.MOD, LPT1.TXT) it is an ordinary file name.
bool IsPrinterDeviceName(std::string_view name);

}  // namespace platform
