// The class table held against the classes themselves: each slot's entry in
// a class's virtual table is either the base's or the class's own. Entries
// are read from the objects' virtual tables (the Itanium C++ ABI of GCC and
// Clang: a pointer to a virtual member holds 1 + its byte offset there).
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>

#include "gfx/image_classes.h"
#include "gfx/linear_image.h"
#include "gfx/row_image.h"
#include "gfx/screen.h"
#include "gfx/swap_image.h"
#include "tests/gfx/image_canvas.h"
#include "tests/gfx/screen_machine.h"

namespace {

using gfx::Image;
using gfx::ImageClass;
using gfx::SlotSource;

template <typename Member>
size_t TableIndex(Member member) {
  struct {
    uintptr_t ptr;
    ptrdiff_t adjust;
  } rep;
  static_assert(sizeof(Member) == sizeof(rep));
  std::memcpy(&rep, &member, sizeof rep);
  EXPECT_EQ(rep.ptr % sizeof(void*), 1u) << "not a virtual member";
  return (rep.ptr - 1) / sizeof(void*);
}

// Table indices of slots 0..37; slot 13, the destructor, has no pointer to
// member (it takes two entries, so later slots sit one further on).
std::array<size_t, gfx::kImageSlots> SlotIndices() {
  return {TableIndex(&Image::Draw),
          TableIndex(&Image::MaxX),
          TableIndex(&Image::MaxY),
          TableIndex(&Image::CenterX),
          TableIndex(&Image::CenterY),
          TableIndex(&Image::ScaleX),
          TableIndex(&Image::ScaleY),
          TableIndex(&Image::GetPixel),
          TableIndex(&Image::GetRow),
          TableIndex(&Image::GetRowMasked),
          TableIndex(&Image::SavePcx),
          TableIndex(&Image::SaveState),
          TableIndex(&Image::RestoreState),
          SIZE_MAX,
          TableIndex(&Image::PutPixel),
          TableIndex(&Image::Clear),
          TableIndex(&Image::HLine),
          TableIndex(&Image::VLine),
          TableIndex(&Image::Line),
          TableIndex(&Image::Rectangle),
          TableIndex(&Image::Bar),
          TableIndex(&Image::Polygon),
          TableIndex(&Image::Ellipse),
          TableIndex(&Image::FilledEllipse),
          TableIndex(&Image::FloodFill),
          TableIndex(&Image::PutRow),
          TableIndex(&Image::PutRowMasked),
          TableIndex(&Image::CopyFrom),
          TableIndex(&Image::CopyFromUntil),
          TableIndex(&Image::CopyFromMasked),
          TableIndex(&Image::CopyFromSpans),
          TableIndex(&Image::Dissolve),
          TableIndex(&Image::LoadPcx),
          TableIndex(&Image::InvertPixel),
          TableIndex(&Image::InvertHLine),
          TableIndex(&Image::InvertVLine),
          TableIndex(&Image::InvertRectangle),
          TableIndex(&Image::InvertBar)};
}

const void* Entry(const Image& image, size_t index) {
  const void* const* table;
  std::memcpy(&table, &image, sizeof table);
  return table[index];
}

TEST(ImageClasses, OperationsAreDeclaredInSlotOrder) {
  const auto indices = SlotIndices();
  for (uint8_t slot = 0; slot < gfx::kImageSlots; ++slot) {
    if (slot == 13) continue;
    EXPECT_EQ(indices[slot], slot < 13 ? slot : slot + 1u) << gfx::SlotName(slot);
  }
  // The Screen's own operations follow the table from slot 38 on.
  EXPECT_EQ(TableIndex(&gfx::Screen::ProbeModes), 39u);
  EXPECT_EQ(TableIndex(&gfx::Screen::ClearVideoMemory), 43u);
  EXPECT_EQ(TableIndex(&gfx::OffscreenImage::Allocate), 39u);
  EXPECT_EQ(TableIndex(&gfx::OffscreenImage::Release), 40u);
}

// Whether each slot of `image` is the base's entry (as in a class that
// supplies only what it must) or its own, as the table says.
void ExpectTable(const Image& image, ImageClass image_class) {
  gfx_test::Canvas base_only(1, 1);
  const auto indices = SlotIndices();
  for (uint8_t slot = 0; slot < gfx::kImageSlots; ++slot) {
    if (slot == 13) continue;  // every class has its own Done
    const SlotSource source = gfx::SlotProvider(image_class, slot);
    // The slots every class must supply are the canvas's own too, so they
    // differ from it like any other override.
    const bool own = Entry(image, indices[slot]) != Entry(base_only, indices[slot]);
    const bool expect_own = source == SlotSource::Own || source == SlotSource::CopyFrom;
    EXPECT_EQ(own, expect_own) << gfx::SlotName(slot);
  }
}

TEST(ImageClasses, ScreenSlots) {
  gfx_test::StartMachine({});
  gfx::Screen screen(2);
  ExpectTable(screen, ImageClass::Screen);
}

// InvertPixel "does nothing" in the off-screen classes by keeping the base's.
TEST(ImageClasses, OffscreenSlots) {
  gfx_test::StartMachine({});
  gfx::LinearImage linear;
  gfx::RowImage rows;
  gfx::SwapImage swap;
  ExpectTable(linear, ImageClass::LinearImage);
  ExpectTable(rows, ImageClass::RowImage);
  ExpectTable(swap, ImageClass::SwapImage);
}

// Dissolve of the off-screen classes is a plain CopyFrom: rows, no pixels.
TEST(ImageClasses, OffscreenDissolveIsACopy) {
  gfx_test::StartMachine({});
  gfx::LinearImage target;
  uint8_t error = 0xFF;
  target.Width = 64;
  target.Height = 32;
  target.Allocate(64, 32, error);
  ASSERT_EQ(error, 0);
  gfx_test::Canvas source(64, 32, 3);
  target.Dissolve(0, 0, source, 0, 0, 64, 32);
  EXPECT_EQ(source.get_pixel_calls, 0);
  EXPECT_EQ(source.get_row_calls, 32);
  EXPECT_EQ(target.GetPixel(63, 31), 3);
  target.InvertPixel(63, 31);
  EXPECT_EQ(target.GetPixel(63, 31), 3);
}

TEST(ImageClasses, TableNamesAndLetters) {
  EXPECT_EQ(gfx::SlotName(0), "Draw");
  EXPECT_EQ(gfx::SlotName(13), "Done");
  EXPECT_EQ(gfx::SlotName(37), "InvertBar");
  EXPECT_EQ(gfx::SlotProvider(ImageClass::Screen, 33), SlotSource::Own);
  EXPECT_EQ(gfx::SlotProvider(ImageClass::SwapImage, 33), SlotSource::Nothing);
  EXPECT_EQ(gfx::SlotProvider(ImageClass::RowImage, 31), SlotSource::CopyFrom);
  EXPECT_EQ(gfx::SlotProvider(ImageClass::LinearImage, 15), SlotSource::Own);
  EXPECT_EQ(gfx::SlotProvider(ImageClass::RowImage, 15), SlotSource::Base);
}

}  // namespace
