/*
 * Checks the behaviour a plain Image gets from its base class: scaling, masked rows, state blocks,
 * clearing, vertical lines, copying and inverting. Canvas counts the elementary calls, so several
 * tests pin down which primitive a default operation uses as well as its result. The last two
 * tests need no image; they exercise the graphics error state, which outlives a single test and is
 * therefore emptied first, and its message table.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gfx/graph_error.h"
#include "tests/gfx/image_canvas.h"

namespace {

using gfx_test::Canvas;

TEST(ImageDefaults, SizesAndCentres) {
  Canvas image(640, 480);
  EXPECT_EQ(image.MaxX(), 639);
  EXPECT_EQ(image.MaxY(), 479);
  // The centre is half the size, not half the largest coordinate, which would give 319.
  EXPECT_EQ(image.CenterX(), 320);
  EXPECT_EQ(image.CenterY(), 240);
  Canvas odd(7, 5);
  EXPECT_EQ(odd.CenterX(), 3);
  EXPECT_EQ(odd.CenterY(), 2);
}

// The same v goes through both ScaleX and ScaleY; x and y are the results expected from each.
struct ScaleCase {
  uint16_t width, height, v;
  uint16_t x, y;
};

// The virtual plane is 40000 x 30000; products beyond 16 bits must not wrap.
TEST(ImageDefaults, ScaleInThirtyTwoBitUnsigned) {
  // ScaleX is v x Width / 40000 and ScaleY is v x Height / 30000, both rounded down: 65535 x 1024
  // / 30000 is 2236.9 and gives 2236.
  const ScaleCase cases[] = {
      {640, 480, 40000, 640, 640},  // ScaleX(40000) = Width
      {640, 480, 15000, 240, 240},  // ScaleY(15000) = Height / 2
      {1280, 1024, 65535, 2097, 2236},
      {320, 200, 0, 0, 0},
      {640, 480, 62, 0, 0},  // 62 x 640 < 40000: rounds down
  };
  for (const ScaleCase& c : cases) {
    Canvas image(c.width, c.height);
    EXPECT_EQ(image.ScaleX(c.v), c.x) << c.width << " " << c.v;
    EXPECT_EQ(image.ScaleY(c.v), c.y) << c.height << " " << c.v;
  }
}

TEST(ImageDefaults, MaskedRowsKeepTheOtherSideWhereTheKeyIs) {
  Canvas image(6, 1);
  const uint8_t row[6] = {1, 9, 2, 9, 9, 3};
  image.PutRow(row, 0, 0, 6);

  uint8_t buffer[6];
  // The filler differs from the key and from every pixel, so an entry that was skipped can be told
  // from one that was written.
  std::memset(buffer, 0xEE, sizeof buffer);
  image.GetRowMasked(buffer, 0, 0, 6, 9);
  const uint8_t expected_read[6] = {1, 0xEE, 2, 0xEE, 0xEE, 3};
  EXPECT_EQ(0, std::memcmp(buffer, expected_read, 6));

  Canvas target(6, 1, 7);
  target.PutRowMasked(row, 0, 0, 6, 9);
  EXPECT_EQ(target.pixels, (std::vector<uint8_t>{1, 7, 2, 7, 7, 3}));
  // Only the three values other than the key 9 are written, one PutPixel each.
  EXPECT_EQ(target.put_pixel_calls, 3);
}

TEST(ImageDefaults, StateBlockHoldsItsOwnSize) {
  Canvas image(4, 4);
  void* block = image.SaveState();
  ASSERT_NE(block, nullptr);
  uint16_t size;
  std::memcpy(&size, block, 2);
  // The base has no state to save, so the block is just its 16-bit size field, which counts
  // itself.
  EXPECT_EQ(size, 2);
  image.RestoreState(block);
  gfx::FreeStateBlock(block);
  EXPECT_EQ(block, nullptr);
}

TEST(ImageDefaults, ClearIsOneRunPerRow) {
  Canvas image(5, 3, 1);
  image.Clear(4);
  EXPECT_EQ(image.CountOf(4), 15u);
  EXPECT_EQ(image.hline_calls, 3);
}

TEST(ImageDefaults, VLineIsPixelsDownTheColumn) {
  Canvas image(3, 5);
  image.VLine(1, 1, 3, 8);
  EXPECT_EQ(image.Picture(), "...\n.#.\n.#.\n.#.\n...\n");
  EXPECT_EQ(image.put_pixel_calls, 3);
  // A length of 0 draws nothing, so the count stays at 3.
  image.VLine(0, 0, 0, 8);
  EXPECT_EQ(image.put_pixel_calls, 3);
}

TEST(ImageDefaults, DrawCopiesTheWholeImageToTheTarget) {
  Canvas sprite(2, 2);
  sprite.Set(0, 0, 1);
  sprite.Set(1, 1, 2);
  Canvas target(4, 3);
  // The sprite ends exactly at the right and bottom edges of the target.
  sprite.Draw(target, 2, 1);
  EXPECT_EQ(target.At(2, 1), 1);
  EXPECT_EQ(target.At(3, 2), 2);
  EXPECT_EQ(target.CountOf(0), 10u);
}

// The base InvertPixel does nothing, so every invert operation built on it
// leaves the image as it is.
TEST(ImageDefaults, InvertingDrawsNothingOnTheBase) {
  Canvas image(8, 8, 0x15);
  image.InvertPixel(1, 1);
  image.InvertHLine(0, 2, 8);
  image.InvertVLine(3, 0, 8);
  image.InvertRectangle(1, 1, 6, 6);
  image.InvertBar(0, 0, 7, 7);
  EXPECT_EQ(image.CountOf(0x15), 64u);
}

TEST(GraphError, AccessFunctionsReadAndClear) {
  // Drops any error left by an earlier test. GraphErrorCode leaves the code pending, while
  // TakeGraphError clears it.
  gfx::TakeGraphError();
  EXPECT_FALSE(gfx::GraphErrorPending());
  gfx::SetGraphError(gfx::GraphCode::Undefined);
  EXPECT_TRUE(gfx::GraphErrorPending());
  EXPECT_EQ(gfx::GraphErrorCode(), 255);
  EXPECT_EQ(gfx::TakeGraphError(), 255);
  EXPECT_FALSE(gfx::GraphErrorPending());
  EXPECT_EQ(gfx::TakeGraphError(), 0);
}

TEST(GraphError, MessageTableBySignedCode) {
  const std::pair<uint8_t, std::string_view> table[] = {
      {255, "Erro grafico indefinido !"},
      {0, "Erro nao grafico !"},
      {1, "Video incompativel !"},
      {2, "Nao posso usar esse modo de video !"},
      {3, "Memoria insuficiente !"},
      {4, "Espaco em disco insuficiente !"},
      {5, "Erro de arquivo ! (nao encontrado,et"},
      {6, "Formato de arquivo invalido !"},
      {7, "Driver do Mouse nao instalado !"},
  };
  for (const auto& [code, message] : table) {
    EXPECT_EQ(gfx::GraphErrorMessage(code), message) << int{code};
    EXPECT_LE(message.size(), gfx::GraphMessageCapacity);
  }
  EXPECT_EQ(gfx::GraphErrorMessage(5).size(), 36u);
  // The table covers -1 to 7, with 255 read as -1. The codes just outside, 8 and 254 (-2), give an
  // empty message.
  EXPECT_TRUE(gfx::GraphErrorMessage(8).empty());
  EXPECT_TRUE(gfx::GraphErrorMessage(254).empty());
}

}  // namespace
