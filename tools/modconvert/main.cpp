// modconvert: rewrites a four-channel MOD as STM, 669 or OKT (chosen by the
// output's extension), so that one song can be played through every loader
// and compared with other players. Commands the target format cannot say
// are left out and listed on standard output, one "dropped:" line.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host/replacement_file.h"
#include "player/writers/mod_convert.h"

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

template <typename Description>
void ListDropped(const player::Conversion<Description>& conversion) {
  std::string line = "dropped:";
  for (const std::string& name : conversion.dropped) line += " " + name;
  std::puts(line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: modconvert INPUT.MOD OUTPUT.{stm,669,okt}\n");
    return 2;
  }
  const std::string input = argv[1], output = argv[2];
  std::ifstream file(input, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                   std::istreambuf_iterator<char>());
  const auto mod = player::ReadModDescription(bytes);
  if (!mod) {
    std::fprintf(stderr, "modconvert: %s: not a four-channel 31-sample MOD\n", input.c_str());
    return 1;
  }
  const std::string extension = Lower(output.substr(output.find_last_of('.') + 1));
  std::vector<uint8_t> out;
  if (extension == "stm") {
    const auto conversion = player::StmFromMod(*mod);
    out = player::WriteStm(conversion.song);
    ListDropped(conversion);
  } else if (extension == "669") {
    const auto conversion = player::Format669FromMod(*mod);
    out = player::Write669(conversion.song);
    ListDropped(conversion);
  } else if (extension == "okt") {
    const auto conversion = player::OktFromMod(*mod);
    out = player::WriteOkt(conversion.song);
    ListDropped(conversion);
  } else {
    std::fprintf(stderr, "modconvert: %s: the extension names no format (stm, 669, okt)\n",
                 output.c_str());
    return 2;
  }
  // Through a temporary renamed over OUTPUT: a failed write (a full disk)
  // leaves an old OUTPUT as it was.
  platform::ReplacementFile replacement(output);
  std::string why;
  if (!replacement.Ok() ||
      !platform::WriteFileContents(
          replacement.TemporaryPath(),
          std::string_view(reinterpret_cast<const char*>(out.data()), out.size()), why) ||
      !replacement.Commit()) {
    if (why.empty()) {
      std::fprintf(stderr, "modconvert: cannot write %s\n", replacement.error().c_str());
    } else {
      std::fprintf(stderr, "modconvert: cannot write %s: %s\n", output.c_str(), why.c_str());
    }
    return 1;
  }
  return 0;
}
