/*
 * Passes each shown line or clear straight on to one process-wide listener; the cells are only
 * lent for the call, and without a listener nothing happens.
 */
#include "platform/shown_text.h"

#include <utility>

namespace platform {
namespace {

ShownTextListener& Listener() {
  static ShownTextListener listener;
  return listener;
}

}  // namespace

void ShowTextLine(uint16_t y, const std::vector<TextCell>& cells) {
  if (Listener()) Listener()(y, &cells);
}

void ClearShownText() {
  if (Listener()) Listener()(0, nullptr);
}

void SetShownTextListener(ShownTextListener listener) { Listener() = std::move(listener); }

}  // namespace platform
