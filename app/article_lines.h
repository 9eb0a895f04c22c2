// Article lines as "VZINE.CMP" stores them from an article's offset: each
// line is its bytes up to and including a 0 terminator; a line that starts
// with the byte 255 ends the article. Bytes below 32 are control codes.
#pragma once
#include <cstdint>
#include <string>

namespace platform {
class File;
}

namespace app {

constexpr uint8_t ArticleEnd = 255;
constexpr size_t MaxLineBytes = 255;  // a text line's capacity, terminator included

// Reads one byte of the pages file under the I/O check: passing the end of
// the file (an article without its end marker) ends the program.
uint8_t ReadPageByte(platform::File& pages);

// Reads the rest of a line whose first byte is `first` (already read), up to
// and including its terminator, and returns it with the terminator as its
// last byte. A stored line longer than 255 bytes keeps its first 254 bytes
// and the terminator; the rest is read and dropped, so the next line starts
// where it should.
std::string ReadArticleLine(platform::File& pages, uint8_t first);

// The plain text of a stored line: its bytes of 32 and above, in order
// (control codes, parameters below 32 and the terminator dropped).
std::string PlainText(const std::string& line);

}  // namespace app
