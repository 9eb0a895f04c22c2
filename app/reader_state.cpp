/*
 * Hands out the one ReaderState, built on the first call.
 */
#include "app/reader_state.h"

namespace app {

ReaderState& Reader() {
  static ReaderState state;
  return state;
}

}  // namespace app
