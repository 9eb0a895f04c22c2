// The web page's screen and input: the card's frame drawn into the page's
// canvas, and the keys and mouse the page gathers from DOM events (web/
// vzine.js queues them; each idle step takes them). The canvas holds the
// mode's own pixels; the page scales it by whole numbers.
//
// The program's loops wait inside the machine, so every host sleep hands
// control back to the browser and resumes after it (ASYNCIFY): the machine's
// sleeps all end in nanosleep, which this file provides.
#include <emscripten.h>

#include <cstring>
#include <ctime>
#include <string>
#include <vector>

#include "platform/devices/video_card.h"
#include "platform/dos/cp437.h"
#include "platform/host/host_input.h"
#include "platform/host/internal/display.h"
#include "platform/host/internal/display_frame.h"
#include "platform/host/png_file.h"
#include "platform/internal/key_names.h"
#include "platform/internal/keyboard.h"
#include "platform/machine_time.h"
#include "platform/settings.h"
#include "platform/shown_text.h"

// The machine's clock as the page sees it (Module.vzHost.clock): told
// before each turn the browser gets, so it is current whenever the page's
// scripts run.
EM_JS(void, vz_web_clock, (double machine_ms, double catch_up_ms, double lead_ms),
      { Module.vzHost.clock(machine_ms, catch_up_ms, lead_ms); });

namespace {

void YieldToBrowser(unsigned ms) {
  using namespace platform;
  vz_web_clock(double(Now()) * 1000 / PitClockHz, double(TicksToMilliseconds(MaxHostLag)),
               double(Settings().audio_lead_ms));
  emscripten_sleep(ms);
}

// Host time of the last return from the browser: a virtual clock never
// sleeps, so the idle steps give the browser a turn now and then.
double last_yield_ms = 0;
constexpr double kYieldEveryMs = 25;

}  // namespace

extern "C" int nanosleep(const struct timespec* request, struct timespec* remaining) {
  YieldToBrowser(static_cast<unsigned>(request->tv_sec * 1000 + request->tv_nsec / 1'000'000));
  last_yield_ms = emscripten_get_now();
  if (remaining != nullptr) *remaining = {};
  return 0;
}

// The page's side (web/vzine.js): Module.vzHost.
EM_JS(void, vz_web_draw, (const uint8_t* rgba, int width, int height),
      { Module.vzHost.draw(HEAPU8.subarray(rgba, rgba + width * height * 4), width, height); });
EM_JS(void, vz_web_shot, (const char* name), { Module.vzHost.shot(UTF8ToString(name)); });
EM_JS(int, vz_web_frame_due, (), { return Module.vzHost.frameDue() ? 1 : 0; });
// The next queued input event: its kind, two numbers, and a key's name
// written into `name` (at most 31 bytes). 0 when none is queued.
EM_JS(int, vz_web_next_event, (int* numbers, char* name), {
  const event = Module.vzHost.nextEvent();
  if (!event) return 0;
  HEAP32[numbers >> 2] = event.a | 0;
  HEAP32[(numbers >> 2) + 1] = event.b | 0;
  stringToUTF8(event.name || "", name, 32);
  return event.kind;
});

// The text layer (Module.vzHost.text): a line's row, its characters and
// each one's left pixel; null for a clear (`count` negative).
EM_JS(void, vz_web_text, (int y, const char* utf8, const uint16_t* xs, int count), {
  if (count < 0) {
    Module.vzHost.text(null);
    return;
  }
  Module.vzHost.text(y, UTF8ToString(utf8),
                     Array.from(HEAPU16.subarray(xs >> 1, (xs >> 1) + count)));
});

namespace platform {
namespace {

void SendShownText(uint16_t y, const std::vector<TextCell>* cells) {
  if (cells == nullptr) {
    vz_web_text(0, "", nullptr, -1);
    return;
  }
  std::string bytes;
  std::vector<uint16_t> xs;
  for (const TextCell& cell : *cells) {
    bytes.push_back(static_cast<char>(cell.byte));
    xs.push_back(cell.x);
  }
  const std::string utf8 = Cp437ToUtf8(bytes);
  vz_web_text(y, utf8.c_str(), xs.data(), static_cast<int>(xs.size()));
}

enum EventKind { kKey = 1, kMove = 2, kButton = 3, kReleaseButtons = 4 };

class WebDisplay : public DisplayBackend {
 public:
  bool Refresh() override {
    TakeEvents();
    if (vz_web_frame_due() != 0) {
      const VideoCard* card = ActiveVideoCard();
      if (card != nullptr && watcher_.Changed(*card)) Draw(*card);
    }
    if (emscripten_get_now() - last_yield_ms > kYieldEveryMs) {
      YieldToBrowser(0);
      last_yield_ms = emscripten_get_now();
    }
    return true;  // a page is never closed from inside
  }

  bool Shot(const std::string& path, std::string& error) override {
    const VideoCard* card = ActiveVideoCard();
    if (card == nullptr) {
      error = "no video card";
      return false;
    }
    Draw(*card);
    watcher_.Changed(*card);
    // The page keeps what its canvas shows under the shot's name.
    const size_t slash = path.find_last_of('/');
    vz_web_shot(path.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
    return WritePngFile(path, frame_, error);
  }

 private:
  void TakeEvents() {
    int numbers[2];
    char name[32];
    for (;;) {
      const int kind = vz_web_next_event(numbers, name);
      if (kind == 0) return;
      switch (kind) {
        case kKey: {
          KeyCode key;
          if (KeyFromName(name, key)) HostKey(key.ascii, key.scan);
          break;
        }
        case kMove:
          if (numbers[0] != HostMouse().x || numbers[1] != HostMouse().y) {
            HostMouseMove(numbers[0], numbers[1]);
          }
          break;
        case kButton:
          HostMouseButton(numbers[0] != 0, numbers[1] != 0);
          break;
        case kReleaseButtons:
          if (HostMouse().left) HostMouseButton(false, false);
          if (HostMouse().right) HostMouseButton(true, false);
          break;
        default:
          break;
      }
    }
  }

  // Palette to RGBA once per frame: one lookup of the 256 colours, then a
  // word per pixel.
  void Draw(const VideoCard& card) {
    ComposeFrame(card, frame_);
    rgba_.resize(size_t(frame_.width) * frame_.height * 4);
    const uint8_t* in = frame_.rgb.data();
    uint8_t* out = rgba_.data();
    for (size_t i = 0, n = size_t(frame_.width) * frame_.height; i < n; ++i) {
      std::memcpy(out, in, 3);
      out[3] = 0xFF;
      in += 3;
      out += 4;
    }
    vz_web_draw(rgba_.data(), frame_.width, frame_.height);
  }

  FrameWatcher watcher_;
  Frame frame_;
  std::vector<uint8_t> rgba_;
};

}  // namespace

std::unique_ptr<DisplayBackend> MakeWebDisplay() {
  SetShownTextListener(SendShownText);
  return std::make_unique<WebDisplay>();
}

}  // namespace platform
