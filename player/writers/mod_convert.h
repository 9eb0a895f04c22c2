// Four-channel MOD songs rewritten as STM, 669 and OKT descriptions, so that
// one song (real MODs included) can be heard through every loader. What a
// format cannot say is left out and named in `dropped`.
#pragma once
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "player/writers/669_writer.h"
#include "player/writers/mod_writer.h"
#include "player/writers/okt_writer.h"
#include "player/writers/stm_writer.h"

namespace player {

// A 31-sample, 4-channel MOD ("M.K.", "M!K!", "FLT4" or "4CHN") read back
// into its description; none for any other file.
std::optional<ModDescription> ReadModDescription(const std::vector<uint8_t>& bytes);

template <typename Description>
struct Conversion {
  Description song;
  std::set<std::string> dropped;  // "E9x", "tempo", "long sample", ...
};

Conversion<StmDescription> StmFromMod(const ModDescription& mod);
Conversion<Description669> Format669FromMod(const ModDescription& mod);
Conversion<OktDescription> OktFromMod(const ModDescription& mod);

}  // namespace player
