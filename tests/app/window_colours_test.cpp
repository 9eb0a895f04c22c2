// The colour steps of windows and buttons, and the menu window's size.
#include "app/window_colours.h"

#include <gtest/gtest.h>

#include "app/menu_window.h"

namespace {

// Colour sums are bytes, so one that falls below 0 wraps to the upper half: 236 is -20 and becomes
// 0, while 64 to 127 count as too bright and become 63.
TEST(ClampColour, TopBitMeansNegativeAndOtherValuesAbove63Become63) {
  struct Case {
    uint8_t in, out;
  } cases[] = {{0, 0}, {63, 63}, {64, 63}, {127, 63}, {128, 0}, {236, 0}, {255, 0}};
  for (const Case& c : cases) {
    // ClampColour changes its arguments in place, so each case needs fresh copies.
    uint8_t r = c.in, g = c.in, b = c.in;
    app::ClampColour(r, g, b);
    EXPECT_EQ(r, c.out) << int(c.in);
    EXPECT_EQ(g, c.out) << int(c.in);
    EXPECT_EQ(b, c.out) << int(c.in);
  }
}

TEST(ColourStep, MenuEdgesOfTheMainMenuColour) {
  // Face (13, 33, 33): light edge +15, dark edge 30 below the light one.
  const app::Colour light = app::ColourStep({13, 33, 33}, 15);
  EXPECT_EQ(light.r, 28);
  EXPECT_EQ(light.g, 48);
  // This step starts from the clamped light edge, not from the face. Clamping only at the end
  // would give 60 + 15 - 30 = 45 in the last check instead of 33.
  const app::Colour dark = app::ColourStep(light, -30);
  EXPECT_EQ(dark.r, 0);  // 28 - 30 wraps to 254: negative, so 0
  EXPECT_EQ(dark.g, 18);
  // 60 + 15 = 75 is clamped at 63 before the dark step takes 30 off.
  EXPECT_EQ(app::ColourStep(app::ColourStep({60, 0, 0}, 15), -30).r, 33);
}

// Width is 8 per character of the longest text, title included, plus 20; height is 21 per entry
// plus 30. Five entries of at most 30 characters give 260 by 135.
TEST(MenuSize, WidthFromTheLongestTextHeightFromTheCount) {
  struct Case {
    const char* title;
    std::vector<std::string> items;
    uint16_t w, h;
  } cases[] = {
      // clang-format off
      {"Menu", {"Um", std::string(30, 'x'), "Tres", "Quatro", "Cinco"}, 260, 135},
      {"OPCOES", {"Pag. Seguinte", "Pag. Anterior", "Exporta ASCII", "Imprimir", "Menu Anterior"},
       124, 135},
      {"Um titulo mais longo que tudo", {"a"}, 8 * 29 + 20, 51},
      {"T", std::vector<std::string>(20, std::string(60, 'y')), 500, 450},
      // clang-format on
  };
  for (const Case& c : cases) {
    app::MenuItems items;
    for (size_t i = 0; i < c.items.size(); ++i) items[i] = c.items[i];
    const app::MenuSize size =
        app::MenuSizeFor(c.title, static_cast<uint8_t>(c.items.size()), items);
    EXPECT_EQ(size.W, c.w) << c.title;
    EXPECT_EQ(size.H, c.h) << c.title;
  }
}

// Counting the second entry would give 8 * 50 + 20 = 420 instead of 44.
TEST(MenuSize, EntriesBeyondTheCountDoNotWidenTheWindow) {
  app::MenuItems items;
  items[0] = "abc";
  items[1] = std::string(50, 'z');
  EXPECT_EQ(app::MenuSizeFor("T", 1, items).W, 8 * 3 + 20);
}

}  // namespace
