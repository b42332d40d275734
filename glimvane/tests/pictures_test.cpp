// The two embedded pictures: their file format and what they show.
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace {

// The first test checks the raw bytes of the Qt resources, while the other two let QImage decode
// them and check pixels. A failed open here records a failure but does not stop the test. The
// caller then gets an empty array, so it must check the size before indexing.
QByteArray picture_file(const char* name) {
  QFile file(QString(":/glimvane/pictures/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

// Builds the value from the highest byte down, so 54, 0, 0, 0 gives 54. The unsigned cast keeps
// bytes above 127 from counting as negative. Four-byte fields come back signed, so a negative
// height would show as one.
std::int64_t little_endian(const QByteArray& bytes, int offset, int size) {
  std::int64_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value * 256 + static_cast<std::uint8_t>(bytes[offset + i]);
  return size == 4 ? static_cast<std::int32_t>(value) : value;
}

TEST(Pictures, AreUncompressed24BitBitmapsStoredBottomUp) {
  struct Case {
    const char* name;
    int size;
  };
  for (const auto& c : {Case{"picture1.bmp", 64}, Case{"picture2.bmp", 256}}) {
    const QByteArray bmp = picture_file(c.name);
    ASSERT_GE(bmp.size(), 54) << c.name;
    EXPECT_EQ(bmp.left(2), "BM") << c.name;
    EXPECT_EQ(little_endian(bmp, 2, 4), bmp.size()) << c.name;
    EXPECT_EQ(little_endian(bmp, 10, 4), 54) << c.name << ": pixels follow the 54-byte header";
    EXPECT_EQ(little_endian(bmp, 14, 4), 40) << c.name;
    EXPECT_EQ(little_endian(bmp, 18, 4), c.size) << c.name;
    EXPECT_EQ(little_endian(bmp, 22, 4), c.size) << c.name << ": a positive height runs bottom-up";
    EXPECT_EQ(little_endian(bmp, 28, 2), 24) << c.name;
    EXPECT_EQ(little_endian(bmp, 30, 4), 0) << c.name << ": uncompressed";
    // Bitmap rows are padded to a multiple of 4 bytes; 64 * 3 = 192 and 256 * 3 = 768 already are,
    // so no padding is counted.
    EXPECT_EQ(bmp.size(), 54 + c.size * c.size * 3) << c.name;
  }
  // Picture2's top row (white) is the file's last, its bottom row (black) the first.
  const QByteArray bmp = picture_file("picture2.bmp");
  EXPECT_EQ(bmp.mid(54, 768), QByteArray(768, '\0'));
  EXPECT_EQ(bmp.right(768), QByteArray(768, '\xff'));
}

// Even rows white, odd rows black; a pixel off its row's colour belongs to
// the white circle (on black rows) or the black circle (on white rows),
// radius about 47 around (66, 197) and (194, 193).
TEST(Pictures, Picture2IsLinesAndTwoCircleOutlines) {
  const QImage image(":/glimvane/pictures/picture2.bmp");
  // An image that fails to load has size 0 x 0, and this stops the test before pixel() is called
  // out of range.
  ASSERT_EQ(image.size(), QSize(256, 256));
  int white_circle = 0, black_circle = 0;
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      const QRgb pixel = image.pixel(x, y);
      ASSERT_TRUE(pixel == qRgb(0, 0, 0) || pixel == qRgb(255, 255, 255)) << x << "," << y;
      const bool white = pixel == qRgb(255, 255, 255);
      // Skips pixels that match their row's stripe. What remains is white on an odd row or black
      // on an even one.
      if (white == (y % 2 == 0)) continue;
      const double cx = white ? 66 : 194, cy = white ? 197 : 193;
      EXPECT_NEAR(std::hypot(x - cx, y - cy), 47.0, 1.0) << x << "," << y;
      ++(white ? white_circle : black_circle);
    }
  }
  // The distance check alone would pass on bare stripes, so both outlines must also contribute
  // pixels.
  EXPECT_GT(white_circle, 100);
  EXPECT_GT(black_circle, 100);
}

TEST(Pictures, Picture1HasFourGreyLevels) {
  const QImage image(":/glimvane/pictures/picture1.bmp");
  ASSERT_EQ(image.size(), QSize(64, 64));
  std::set<int> levels;
  int white = 0;
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      const QRgb pixel = image.pixel(x, y);
      ASSERT_TRUE(qRed(pixel) == qBlue(pixel) && qGreen(pixel) == qBlue(pixel)) << x << "," << y;
      levels.insert(qBlue(pixel));
      if (qBlue(pixel) == 255) ++white;
    }
  // Set equality fails on a missing level as well as on an extra one.
  EXPECT_EQ(levels, (std::set<int>{0, 128, 192, 255}));
  EXPECT_GT(white, 64 * 64 / 2) << "a white field";
}

} // namespace
