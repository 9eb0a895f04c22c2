// The SDL2 window: the card's frame scaled to the window with the shape of a
// 4:3 monitor kept, whole-number scaling when the window allows it, and the
// host pointer hidden (the program draws its own). The window is redrawn only
// when what the card shows changes, checked at most 60 times a second.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/devices/video_card.h"
#include "platform/host/host_input.h"
#include "platform/host/internal/display.h"
#include "platform/host/internal/display_frame.h"
#include "platform/host/internal/display_geometry.h"
#include "platform/host/png_file.h"
#include "platform/host/sdl/sdl_host.h"
#include "platform/host/sdl/sdl_keys.h"
#include "platform/internal/keyboard.h"
#include "platform/settings.h"

namespace platform {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto PumpInterval = std::chrono::milliseconds(4);
constexpr auto CheckInterval = std::chrono::microseconds(16667);
constexpr int BaseWidth = 640;
constexpr int BaseHeight = 480;

class SdlDisplay : public DisplayBackend {
 public:
  SdlDisplay(SDL_Window* window, SDL_Renderer* renderer) : window_(window), renderer_(renderer) {}
  ~SdlDisplay() override;

  bool Refresh() override;
  bool Shot(const std::string& path, std::string& error) override;

 private:
  void PumpEvents();
  void HandleKeyDown(const SDL_KeyboardEvent& event);
  void HandleText(const char* utf8);
  void MovePointer(int window_x, int window_y);
  void ReleaseButtons();
  bool Draw(std::string& error);
  SDL_Rect FrameRect() const;
  bool ReadBack(Frame& out, std::string& error);

  SDL_Window* window_;
  SDL_Renderer* renderer_;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0;
  int texture_height_ = 0;
  Frame frame_;
  FrameWatcher watcher_;
  bool window_dirty_ = true;
  bool quit_ = false;
  bool draw_failure_reported_ = false;
  int last_x_ = -1;
  int last_y_ = -1;
  Clock::time_point next_pump_{};
  Clock::time_point next_check_{};
};

SdlDisplay::~SdlDisplay() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool SdlDisplay::Refresh() {
  const Clock::time_point now = Clock::now();
  if (now >= next_pump_) {
    next_pump_ = now + PumpInterval;
    PumpEvents();
  }
  if (now >= next_check_) {
    next_check_ = now + CheckInterval;
    const VideoCard* card = ActiveVideoCard();
    if (card != nullptr && (watcher_.Changed(*card) || window_dirty_)) {
      std::string error;
      if (Draw(error)) {
        SDL_RenderPresent(renderer_);
      } else if (!draw_failure_reported_) {
        std::fprintf(stderr, "vzine: cannot draw the window: %s\n", error.c_str());
        draw_failure_reported_ = true;
      }
      window_dirty_ = false;
    }
  }
  // A close request is reported once: the exit handlers that run after it
  // may wait (music drain) and must not be ended again.
  const bool closed = quit_;
  quit_ = false;
  return !closed;
}

void SdlDisplay::PumpEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) quit_ = true;
        // A button held when the window loses the mouse (another window
        // took the focus, the mouse was unplugged) is never released here.
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseButtons();
        window_dirty_ = true;
        break;
      case SDL_KEYDOWN:
        HandleKeyDown(event.key);
        break;
      case SDL_TEXTINPUT:
        HandleText(event.text.text);
        break;
      case SDL_MOUSEMOTION:
        MovePointer(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT || event.button.button == SDL_BUTTON_RIGHT) {
          MovePointer(event.button.x, event.button.y);
          HostMouseButton(event.button.button == SDL_BUTTON_RIGHT,
                          event.type == SDL_MOUSEBUTTONDOWN);
        }
        break;
      default:
        break;
    }
  }
}

void SdlDisplay::HandleKeyDown(const SDL_KeyboardEvent& event) {
  const SDL_Keycode code = event.keysym.sym;
  if ((code == SDLK_RETURN || code == SDLK_KP_ENTER) && (event.keysym.mod & KMOD_ALT) != 0) {
    if (event.repeat == 0) {
      const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
      SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
      window_dirty_ = true;
    }
    return;
  }
  BiosKey key;
  if (BiosKeyForSdlKey(code, key)) HostKey(key.ascii, key.scan);
}

void SdlDisplay::HandleText(const char* utf8) {
  // Printable keys arrive as text, so that the host's keyboard layout and
  // shift state decide the character. Only ASCII maps to BIOS keys.
  for (const char* p = utf8; *p != 0; ++p) {
    BiosKey key;
    if (BiosKeyForChar(static_cast<unsigned char>(*p), key)) HostKey(key.ascii, key.scan);
  }
}

SDL_Rect SdlDisplay::FrameRect() const {
  int out_w = 0, out_h = 0;
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  const PixelRect rect = platform::FrameRect(out_w, out_h, frame_.width, frame_.height);
  return {rect.x, rect.y, rect.w, rect.h};
}

void SdlDisplay::MovePointer(int window_x, int window_y) {
  if (frame_.width == 0) return;
  int win_w = 1, win_h = 1, out_w = 1, out_h = 1;
  SDL_GetWindowSize(window_, &win_w, &win_h);
  SDL_GetRendererOutputSize(renderer_, &out_w, &out_h);
  if (win_w <= 0 || win_h <= 0) return;
  // Window points to output pixels (they differ on high-density displays).
  const int out_x = static_cast<int>(int64_t{window_x} * out_w / win_w);
  const int out_y = static_cast<int>(int64_t{window_y} * out_h / win_h);
  const SDL_Rect r = FrameRect();
  const FramePixel pixel =
      PixelUnder({r.x, r.y, r.w, r.h}, frame_.width, frame_.height, out_x, out_y);
  if (pixel.x == last_x_ && pixel.y == last_y_) return;
  last_x_ = pixel.x;
  last_y_ = pixel.y;
  HostMouseMove(pixel.x, pixel.y);
}

void SdlDisplay::ReleaseButtons() {
  if (HostMouse().left) HostMouseButton(false, false);
  if (HostMouse().right) HostMouseButton(true, false);
}

// Composes the card's frame and renders it into the back buffer.
bool SdlDisplay::Draw(std::string& error) {
  const VideoCard* card = ActiveVideoCard();
  if (card == nullptr) {
    error = "no video card";
    return false;
  }
  ComposeFrame(*card, frame_);
  if (texture_ == nullptr || texture_width_ != frame_.width || texture_height_ != frame_.height) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                 frame_.width, frame_.height);
    if (texture_ == nullptr) {
      error = SDL_GetError();
      return false;
    }
    texture_width_ = frame_.width;
    texture_height_ = frame_.height;
  }
  SDL_UpdateTexture(texture_, nullptr, frame_.rgb.data(), frame_.width * 3);
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect rect = FrameRect();
  SDL_RenderCopy(renderer_, texture_, nullptr, &rect);
  return true;
}

// What the window shows, back at the mode's resolution: the centre of each
// scaled pixel read from the rendered back buffer. A window too small to show
// every pixel is read through a render target of the mode's size instead.
bool SdlDisplay::ReadBack(Frame& out, std::string& error) {
  out.width = frame_.width;
  out.height = frame_.height;
  out.rgb.resize(size_t(out.width) * out.height * 3);
  const SDL_Rect rect = FrameRect();
  if (rect.w >= frame_.width && rect.h >= frame_.height) {
    std::vector<uint8_t> pixels(size_t(rect.w) * rect.h * 3);
    if (SDL_RenderReadPixels(renderer_, &rect, SDL_PIXELFORMAT_RGB24, pixels.data(), rect.w * 3) !=
        0) {
      error = SDL_GetError();
      return false;
    }
    for (int y = 0; y < out.height; ++y) {
      const int sy = static_cast<int>((int64_t{2 * y + 1} * rect.h) / (int64_t{2} * out.height));
      for (int x = 0; x < out.width; ++x) {
        const int sx = static_cast<int>((int64_t{2 * x + 1} * rect.w) / (int64_t{2} * out.width));
        const uint8_t* src = pixels.data() + (size_t(sy) * rect.w + sx) * 3;
        std::copy_n(src, 3, out.rgb.data() + (size_t(y) * out.width + x) * 3);
      }
    }
    return true;
  }
  SDL_Texture* target = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24,
                                          SDL_TEXTUREACCESS_TARGET, out.width, out.height);
  if (target == nullptr) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetRenderTarget(renderer_, target);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  const int read = SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGB24, out.rgb.data(),
                                        out.width * 3);
  if (read != 0) error = SDL_GetError();
  SDL_SetRenderTarget(renderer_, nullptr);
  SDL_DestroyTexture(target);
  Draw(error);  // the target switch may have lost the back buffer
  return read == 0;
}

bool SdlDisplay::Shot(const std::string& path, std::string& error) {
  // Pending window events first: a resize must reach the renderer before the
  // frame is drawn and read back.
  PumpEvents();
  if (!Draw(error)) return false;
  Frame shown;
  const bool read = ReadBack(shown, error);
  SDL_RenderPresent(renderer_);
  if (const VideoCard* card = ActiveVideoCard()) watcher_.Changed(*card);
  window_dirty_ = false;
  return read && WritePngFile(path, shown, error);
}

int InitialScale() {
  if (Settings().window_scale > 0) return Settings().window_scale;
  SDL_Rect bounds;
  if (SDL_GetDisplayUsableBounds(0, &bounds) != 0) return 1;
  // Fit the desktop, leaving room for the window frame.
  const int scale = std::min(bounds.w * 9 / 10 / BaseWidth, bounds.h * 9 / 10 / BaseHeight);
  return std::max(scale, 1);
}

}  // namespace

namespace sdl {

std::unique_ptr<DisplayBackend> MakeDisplay(std::string& error) {
  // The program's stop signals end it through its exit handlers; SDL would
  // turn them into a window close, which ends the run with status 0.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return nullptr;
  }
  // Without a display SDL falls back to drivers that show nothing; unless
  // one was asked for by name, that is no window.
  const std::string driver = SDL_GetCurrentVideoDriver();
  if ((driver == "offscreen" || driver == "dummy") && std::getenv("SDL_VIDEODRIVER") == nullptr) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    error = "no display to open a window on";
    return nullptr;
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");  // sharp pixels
  const int scale = InitialScale();
  Uint32 flags = SDL_WINDOW_RESIZABLE;
  if (Settings().fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow("VZINE", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        BaseWidth * scale, BaseHeight * scale, flags);
  SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, -1, 0) : nullptr;
  if (renderer == nullptr) {
    error = SDL_GetError();
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, 320, 240);
  SDL_ShowCursor(SDL_DISABLE);  // only over our window: the program draws its pointer
  return std::make_unique<SdlDisplay>(window, renderer);
}

}  // namespace sdl
}  // namespace platform
