// Headless: no window. The frame is composed from the card when a shot asks
// for it, so an offline run pays nothing for a screen nobody watches.
#include "platform/devices/video_card.h"
#include "platform/host/internal/display.h"
#include "platform/host/internal/display_frame.h"
#include "platform/host/png_file.h"

namespace platform {

namespace {

class HeadlessDisplay : public DisplayBackend {
 public:
  bool Refresh() override { return true; }

  bool Shot(const std::string& path, std::string& error) override {
    const VideoCard* card = ActiveVideoCard();
    if (card == nullptr) {
      error = "no video card";
      return false;
    }
    ComposeFrame(*card, frame_);
    return WritePngFile(path, frame_, error);
  }

 private:
  Frame frame_;
};

}  // namespace

std::unique_ptr<DisplayBackend> MakeHeadlessDisplay() {
  return std::make_unique<HeadlessDisplay>();
}

}  // namespace platform
