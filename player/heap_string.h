// Length-prefixed strings of the song model, on DataMemory. The model never
// stores an empty string: empty text is nil.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace player {

uint8_t* NewHeapString(std::string_view text);
void DisposeHeapString(uint8_t*& p);
std::string HeapStringText(const uint8_t* p);  // "" for nil

}  // namespace player
