// The real window on the Qt backend, driven through Qt's input events as a
// user would drive it.
#include "frm_glimvane.h"
#include "qt_toolkit.h"
#include "scaled_picture_check.h"

#include <QApplication>
#include <QPushButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace glimvane {
namespace {

// Test bodies reach the controls by name through the live widget tree and never call form_
// directly, so the form's own handlers have to produce each result.
class GlimvaneWindow : public ::testing::Test {
protected:
  // The window has to be active before a test body runs: QApplication::focusWidget() is null while
  // no window of the program has the focus, and the tab order test reads it.
  GlimvaneWindow() : form_(window_) {
    window_.widget().show();
    window_.widget().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&window_.widget()));
  }

  QWidget& form() { return window_.widget(); }
  QString title() { return form().windowTitle(); }

  QPushButton& button(const char* name) {
    auto* found = form().findChild<QPushButton*>(name);
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  // The lookup goes by object name alone and the cast checks the type, so a widget of that name
  // that is no QtPictureBox fails the expectation as a missing one does.
  QtPictureBox& picture(const char* name) {
    auto* found = dynamic_cast<QtPictureBox*>(form().findChild<QWidget*>(name));
    EXPECT_NE(found, nullptr) << name;
    return *found;
  }

  static QString title_for(const QColor& colour) {
    return QString(" %1 %2 %3").arg(colour.red()).arg(colour.green()).arg(colour.blue());
  }

  // The first pixel of the 64 x 64 result with the given grey level.
  QPoint find_level(int level) {
    // Only blue is compared, which is enough for a grey pixel, where the three components are
    // equal. The search goes row by row from the top, so the lowest y wins, then the lowest x.
    const QImage& image = picture("Picture3").image();
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (qBlue(image.pixel(x, y)) == level) return {x, y};
    ADD_FAILURE() << "no pixel of level " << level;
    return {};
  }

  // The order of these two members matters: form_ is built on window_, so window_ has to be
  // constructed first and destroyed last.
  QtWindow window_;
  FrmGlimvane form_;
};

TEST_F(GlimvaneWindow, StartsWithTheTitleControlsAndPictures) {
  EXPECT_EQ(title(), "Form1");
  EXPECT_EQ(form().size(), QSize(626, 326)) << "client area 9390 x 4890 twips";

  struct Control {
    const char* name;
    QRect geometry;
  };
  // Pixels relative to the client area. Picture3 starts at 257 x 257, one pixel larger each way
  // than Picture2, which lets the Command1 test see it resized.
  const Control controls[] = {
      {"Command1", {8, 8, 137, 33}},    {"Picture1", {8, 48, 64, 64}},   {"Picture2", {80, 48, 256, 256}},
      {"Picture3", {344, 48, 257, 257}}, {"Command2", {152, 8, 89, 33}},
  };
  for (const auto& control : controls)
    EXPECT_EQ(form().findChild<QWidget*>(control.name)->geometry(), control.geometry) << control.name;
  EXPECT_EQ(button("Command1").text(), "Command1");
  EXPECT_EQ(button("Command2").text(), "Command2");

  for (const char* name : {"Picture1", "Picture2"}) {
    // Both sides need the same pixel format, as QImage's comparison can call images of different
    // formats unequal even when they show the same colours.
    const QImage embedded = QImage(QString(":/glimvane/pictures/%1.bmp").arg(QString(name).toLower()))
                                .convertToFormat(QImage::Format_RGB32);
    EXPECT_EQ(picture(name).image(), embedded) << name;
  }
  QtPictureBox& picture3 = picture("Picture3");
  QImage blank(257, 257, QImage::Format_RGB32);
  blank.fill(picture3.background());
  EXPECT_EQ(picture3.image(), blank);
}

TEST_F(GlimvaneWindow, TabVisitsTheControlsInTabOrder) {
  button("Command1").setFocus();
  QStringList visited{QApplication::focusWidget()->objectName()};
  // Five tabs for five controls: the last one has to wrap round to Command1.
  for (int i = 0; i < 5; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    visited << QApplication::focusWidget()->objectName();
  }
  EXPECT_EQ(visited, QStringList({"Command1", "Picture1", "Picture2", "Picture3", "Command2", "Command1"}));
}

TEST_F(GlimvaneWindow, Command1DrawsTheScaledPictureIntoPicture3) {
  QtPictureBox& picture3 = picture("Picture3");
  const QImage source = picture("Picture2").image();
  QTest::mouseClick(&button("Command1"), Qt::LeftButton);

  EXPECT_EQ(picture3.size(), QSize(256, 256)) << "takes Picture2's size";
  EXPECT_EQ(picture3.outer_width(), 3840.0f);
  EXPECT_EQ(picture3.outer_height(), 3840.0f);

  // A copy of the image, so the comparison after the second click still has the first click's
  // pixels.
  const QImage result = picture3.image();
  // The inner lambda holds a reference to the image, so it may only be given images that outlive
  // it, such as the named result and source, not a temporary.
  auto colour_at = [](const QImage& image) {
    return [&image](int x, int y) {
      const QRgb pixel = image.pixel(x, y);
      return qRed(pixel) + 256 * qGreen(pixel) + 65536 * qBlue(pixel);
    };
  };
  testing::expect_scaled_demo_picture(colour_at(result), colour_at(source));

  // The scaled picture fills only the 64 x 64 corner at top-left; the rest has to keep the
  // background through the resize and the drawing.
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if (x >= 64 || y >= 64) {
        ASSERT_EQ(QColor(result.pixel(x, y)), picture3.background()) << x << "," << y;
      }

  EXPECT_EQ(picture3.grab().toImage().convertToFormat(QImage::Format_RGB32), result) << "the screen shows the image";

  QTest::mouseClick(&button("Command1"), Qt::LeftButton);
  EXPECT_EQ(picture3.image(), result) << "a second click draws the same result";
}

TEST_F(GlimvaneWindow, MovingOverPicture3ShowsThePixelInTheTitle) {
  QtPictureBox& picture3 = picture("Picture3");
  QTest::mouseMove(&picture3, QPoint(200, 200));
  EXPECT_EQ(title(), title_for(picture3.background())) << "before Command1: the background";

  QTest::mouseClick(&button("Command1"), Qt::LeftButton);
  struct Move {
    QPoint to;
    QString title;
  };
  // The table is built after the click because find_level searches the drawn result; before it
  // Picture3 is blank.
  const Move moves[] = {
      {find_level(85), " 85 85 85"},
      {QPoint(0, 0), " 255 255 255"},
      {find_level(0), " 0 0 0"},
      {find_level(113), " 113 113 113"},
      {QPoint(150, 20), title_for(picture3.background())},
  };
  for (const auto& move : moves) {
    QTest::mouseMove(&picture3, move.to);
    EXPECT_EQ(title(), move.title) << move.to.x() << "," << move.to.y();
  }

  // Dragging out of Picture3 keeps its moves coming, outside its image.
  QTest::mousePress(&picture3, Qt::LeftButton, {}, QPoint(10, 10));
  QTest::mouseMove(&picture3, QPoint(-20, 10));
  // x = -20 lies in no pixel, so the readout is that of kOutsideImage instead of a colour.
  EXPECT_EQ(title(), "-1 0 0");
  QTest::mouseRelease(&picture3, Qt::LeftButton, {}, QPoint(-20, 10));
}

TEST_F(GlimvaneWindow, Picture2AndCommand2ChangeNothing) {
  const QImage before[] = {picture("Picture1").image(), picture("Picture2").image(), picture("Picture3").image()};
  auto move_over_picture2 = [&] {
    for (const QPoint point : {QPoint(10, 10), QPoint(128, 200), QPoint(250, 250)})
      QTest::mouseMove(&picture("Picture2"), point);
  };

  move_over_picture2();
  QTest::mouseClick(&button("Command2"), Qt::LeftButton);
  EXPECT_EQ(title(), "Form1");
  EXPECT_EQ(picture("Picture1").image(), before[0]);
  EXPECT_EQ(picture("Picture2").image(), before[1]);
  EXPECT_EQ(picture("Picture3").image(), before[2]);

  // A readout replaces the starting title first, so the second round shows that Picture2 and
  // Command2 also leave a changed title alone.
  QTest::mouseMove(&picture("Picture3"), QPoint(5, 5));
  const QString readout = title();
  move_over_picture2();
  QTest::mouseClick(&button("Command2"), Qt::LeftButton);
  EXPECT_EQ(title(), readout) << "the title keeps the last readout";
}

// The box's own pixel reads and draws in colours that are no grey, so the
// order of the components shows: red is the low byte of a colour integer.
TEST(QtPictureBoxColours, ReadsAndDrawsRedInTheLowByte) {
  QWidget parent;
  QPalette palette = parent.palette();
  // The colour is set on the parent before the box is made, so the box starts with it as its
  // background. Three different components reveal any swap.
  palette.setColor(QPalette::Base, QColor(12, 34, 56));
  parent.setPalette(palette);
  QtPictureBox box(&parent, 3, 2, QImage());
  EXPECT_EQ(box.read_pixel(0, 0), 12 + 256 * 34 + 65536 * 56) << "the background";

  struct Case {
    float x, y;
    Colour colour;
    QRgb pixel;
  };
  // The second case has fractional coordinates: (2.5, 1.5) lies in column 2, row 1, the last pixel
  // of the 3 x 2 image.
  const Case cases[] = {{1, 0, 0x0000FF, qRgb(255, 0, 0)},
                        {2.5f, 1.5f, 0x00FF00, qRgb(0, 255, 0)},
                        {0, 1, 200 + 256 * 100 + 65536 * 3, qRgb(200, 100, 3)}};
  for (const auto& c : cases) box.draw_pixel(c.x, c.y, c.colour);
  const QImage screen = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
  for (const auto& c : cases) {
    const int column = static_cast<int>(c.x), row = static_cast<int>(c.y);
    EXPECT_EQ(box.read_pixel(c.x, c.y), c.colour) << c.x << "," << c.y;
    EXPECT_EQ(box.image().pixel(column, row), c.pixel) << c.x << "," << c.y;
    EXPECT_EQ(screen.pixel(column, row), c.pixel) << c.x << "," << c.y << " on the screen";
  }
}

} // namespace
} // namespace glimvane
