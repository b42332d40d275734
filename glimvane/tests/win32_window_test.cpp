// The real window on the Win32 backend, under Wine on an X server: driven
// through window messages and synthesised input as a user would drive it.
#include "frm_glimvane.h"
#include "scaled_picture_check.h"
#include "win32_test_support.h"
#include "win32_toolkit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace glimvane {
namespace {

using testing::BmpImage;
using testing::pump_until;
using testing::window_text;

// The screen's pixels of a window's client area, as colour integers.
std::vector<Colour> screen_of(HWND hwnd, int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height makes the rows run top-down, so pixel (x, y) is word y * width + x.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  const HDC window_dc = GetDC(hwnd);
  const HDC copy_dc = CreateCompatibleDC(window_dc);
  const HBITMAP bitmap = CreateDIBSection(window_dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  const HGDIOBJ old = SelectObject(copy_dc, bitmap);
  // Copies from the window's own device context, which gives what is displayed now without asking
  // the window to repaint.
  BitBlt(copy_dc, 0, 0, width, height, window_dc, 0, 0, SRCCOPY);
  // GDI may batch its drawing; the copy must be finished before the bits are read directly from
  // memory.
  GdiFlush();
  std::vector<Colour> pixels;
  const auto* words = static_cast<const std::uint32_t*>(bits);
  for (int i = 0; i < width * height; ++i) {
    const std::uint32_t word = words[i];
    // A 32-bit word holds red in bits 16 to 23, a Colour holds it in the low byte: 0x102030
    // becomes 0x302010.
    pixels.push_back(static_cast<Colour>(((word >> 16) & 0xFF) + 256 * ((word >> 8) & 0xFF) + 65536 * (word & 0xFF)));
  }
  // The bitmap has to be deselected before it can be deleted.
  SelectObject(copy_dc, old);
  DeleteObject(bitmap);
  DeleteDC(copy_dc);
  ReleaseDC(hwnd, window_dc);
  return pixels;
}

// Reads the image the box stores, not the screen. The row order is that of screen_of and BmpImage,
// so the three can be compared as whole vectors.
std::vector<Colour> image_of(const Win32PictureBox& box) {
  std::vector<Colour> pixels;
  for (int y = 0; y < box.height(); ++y)
    for (int x = 0; x < box.width(); ++x) pixels.push_back(box.read_pixel(static_cast<float>(x), static_cast<float>(y)));
  return pixels;
}

// The readout expected for a colour inside the image: 0x555555 gives " 85 85 85". Points outside
// the image have the separate title "-1 0 0".
std::wstring title_for(Colour colour) {
  return L" " + std::to_wstring(colour & 0xFF) + L" " + std::to_wstring((colour >> 8) & 0xFF) + L" " +
         std::to_wstring((colour >> 16) & 0xFF);
}

// Sends one mouse event through the system's input queue. The position counts only with
// MOUSEEVENTF_ABSOLUTE, so button events happen wherever the pointer is.
void send_mouse(DWORD flags, int screen_x = 0, int screen_y = 0) {
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = flags;
  if (flags & MOUSEEVENTF_ABSOLUTE) {
    // Normalised coordinates that map back exactly onto the pixel.
    const int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    // Rounding up is needed because the system rounds down on the way back. On a screen 800 wide,
    // x = 1 gives 82, and 82 * 800 / 65536 is just over 1; rounding down would give 81 and land on
    // pixel 0.
    input.mi.dx = (screen_x * 65536 + width - 1) / width;
    input.mi.dy = (screen_y * 65536 + height - 1) / height;
  }
  // A fatal assertion in a helper leaves only the helper; the calling test runs on, marked as
  // failed.
  ASSERT_EQ(SendInput(1, &input, sizeof input), 1u);
}

// Moves the pointer over point (x, y) of a control's client area (which may
// lie outside the control), as the mouse would.
void move_pointer(HWND control, int x, int y) {
  POINT point{x, y};
  ClientToScreen(control, &point);
  send_mouse(MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE, point.x, point.y);
  // SendInput only queues the move, so the pointer's arrival is polled for. Messages are
  // dispatched meanwhile, so the control may already have handled the move when this returns.
  EXPECT_TRUE(pump_until(
      [&] {
        POINT now;
        GetCursorPos(&now);
        return now.x == point.x && now.y == point.y;
      },
      2000))
      << "pointer at " << point.x << "," << point.y;
}

// Gives each test a fresh window with the form on it, in the test's own process and thread. That
// lets tests compare the images inside the controls with the screen and ask for focus and capture
// directly.
class Win32GlimvaneWindow : public ::testing::Test {
protected:
  Win32GlimvaneWindow() : form_(window_) {
    window_.show(SW_SHOWNORMAL);
    // Lets the first paint and activation messages through, so tests start from a drawn window.
    settle();
  }

  // Lets the window handle what is queued for it.
  void settle(int ms = 100) {
    // The condition never holds, so the full time passes while messages go to window_.dispatch.
    pump_until([] { return false; }, ms, [this](MSG& msg) { window_.dispatch(msg); });
  }

  // Waits until the title is expected (or 2 s pass) and returns the title.
  std::wstring title_when(const std::wstring& expected) {
    pump_until([&] { return title() == expected; }, 2000, [this](MSG& msg) { window_.dispatch(msg); });
    return title();
  }

  HWND form() const { return window_.handle(); }
  std::wstring title() const { return window_text(form()); }

  // A missing button is recorded as a failure, but the test goes on with a null handle.
  HWND button(const wchar_t* name) const {
    const HWND found = FindWindowExW(form(), nullptr, L"Button", name);
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  Win32PictureBox& picture(const wchar_t* name) const {
    // Goes from the window handle to the object behind it, whose stored image can then be read.
    Win32PictureBox* found = Win32PictureBox::from_handle(FindWindowExW(form(), nullptr, kPictureBoxClass, name));
    EXPECT_NE(found, nullptr);
    return *found;
  }

  static RECT client_rect_of(HWND control) {
    RECT rect;
    GetWindowRect(control, &rect);
    // GetWindowRect answers in screen coordinates. The rectangle is converted to the parent's
    // client area as two points, its top-left and bottom-right corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
  }

  // The first pixel of the 64 x 64 result with the given grey level.
  POINT find_level(int level) {
    // Looks the position up in the drawn result, row by row, so tests need not fix coordinates. A
    // grey level repeats in all three bytes: 85 is 0x555555. If none matches, the test fails and
    // (0, 0) is returned.
    const Win32PictureBox& picture3 = picture(L"Picture3");
    for (int y = 0; y < 64; ++y)
      for (int x = 0; x < 64; ++x)
        if (picture3.read_pixel(static_cast<float>(x), static_cast<float>(y)) == level * 0x010101) return {x, y};
    ADD_FAILURE() << "no pixel of level " << level;
    return {};
  }

  // The window belongs to this thread, so the handler runs inside SendMessageW and the click is
  // complete on return, with no message loop involved.
  void click(const wchar_t* name) { SendMessageW(button(name), BM_CLICK, 0, 0); }

  // Declared before form_, which is built on it: members are constructed in this order and
  // destroyed in reverse, so the window outlives the form.
  Win32Window window_;
  FrmGlimvane form_;
};

TEST_F(Win32GlimvaneWindow, StartsWithTheTitleControlsAndPictures) {
  EXPECT_EQ(title(), L"Form1");
  RECT client;
  GetClientRect(form(), &client);
  EXPECT_EQ(client.right, 626);
  EXPECT_EQ(client.bottom, 326) << "client area 9390 x 4890 twips";

  struct Control {
    HWND hwnd;
    const char* name;
    RECT rect;
  };
  // Rectangles are left, top, right, bottom in client pixels. Picture3 is 601 - 344 = 257 wide,
  // one more than Picture2, so taking over Picture2's size is a visible change.
  const Control controls[] = {
      {button(L"Command1"), "Command1", {8, 8, 145, 41}},
      {picture(L"Picture1").handle(), "Picture1", {8, 48, 72, 112}},
      {picture(L"Picture2").handle(), "Picture2", {80, 48, 336, 304}},
      {picture(L"Picture3").handle(), "Picture3", {344, 48, 601, 305}},
      {button(L"Command2"), "Command2", {152, 8, 241, 41}},
  };
  for (const auto& control : controls) {
    const RECT rect = client_rect_of(control.hwnd);
    EXPECT_TRUE(EqualRect(&rect, &control.rect))
        << control.name << " at " << rect.left << "," << rect.top << " - " << rect.right << "," << rect.bottom;
  }
  for (const wchar_t* name : {L"Command1", L"Command2"}) {
    EXPECT_EQ(window_text(button(name)), name);
    EXPECT_EQ(reinterpret_cast<HGDIOBJ>(SendMessageW(button(name), WM_GETFONT, 0, 0)), GetStockObject(DEFAULT_GUI_FONT));
  }

  // A fixed single border with a minimise box, centred on the work area.
  const auto style = static_cast<DWORD>(GetWindowLongPtrW(form(), GWL_STYLE));
  // The mask includes the sizing frame and the maximise box although the expected value does not,
  // so the test also fails if either is present.
  EXPECT_EQ(style & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_THICKFRAME | WS_MAXIMIZEBOX),
            DWORD(WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX));
  RECT frame, work;
  GetWindowRect(form(), &frame);
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  // The sums of opposite edges are twice the centres. A difference of 1 is allowed because an odd
  // amount of spare room cannot be split evenly.
  EXPECT_LE(std::abs((frame.left + frame.right) - (work.left + work.right)), 1);
  EXPECT_LE(std::abs((frame.top + frame.bottom) - (work.top + work.bottom)), 1);

  // The form shows the button-face colour where no control lies.
  const std::vector<Colour> form_screen = screen_of(form(), 626, 326);
  const COLORREF face = GetSysColor(COLOR_BTNFACE);
  // The index is point (615, 320), right of and below every control: the furthest, Picture3, ends
  // at (601, 305).
  EXPECT_EQ(form_screen[320 * 626 + 615], GetRValue(face) + 256 * GetGValue(face) + 65536 * GetBValue(face));

  const struct {
    const wchar_t* box;
    const wchar_t* file;
  } pictures[] = {{L"Picture1", L"picture1.bmp"}, {L"Picture2", L"picture2.bmp"}};
  for (const auto& p : pictures) {
    const BmpImage committed = testing::read_bmp(testing::file_beside_test(p.file));
    const Win32PictureBox& box = picture(p.box);
    // An unreadable file gives width 0 and stops the test here, before the pixels are compared.
    ASSERT_EQ(box.width(), committed.width);
    ASSERT_EQ(box.height(), committed.height);
    EXPECT_EQ(image_of(box), committed.pixels) << "the image holds the picture";
    EXPECT_EQ(screen_of(box.handle(), box.width(), box.height()), committed.pixels) << "the screen shows it";
  }
  Win32PictureBox& picture3 = picture(L"Picture3");
  ASSERT_EQ(picture3.width(), 257);
  ASSERT_EQ(picture3.height(), 257);
  EXPECT_EQ(picture3.inner_width(), 257.0f);
  // Outer sizes are in twips and inner ones in pixels: 257 * 15 = 3855.
  EXPECT_EQ(picture3.outer_width(), 3855.0f);
  const std::vector<Colour> blank(257 * 257, Win32PictureBox::background());
  EXPECT_EQ(image_of(picture3), blank);
  EXPECT_EQ(screen_of(picture3.handle(), 257, 257), blank);
  const COLORREF window_colour = GetSysColor(COLOR_WINDOW);
  // The background must follow the system's window colour, whatever it is set to, so it is not
  // compared with a fixed white.
  EXPECT_EQ(Win32PictureBox::background(),
            GetRValue(window_colour) + 256 * GetGValue(window_colour) + 65536 * GetBValue(window_colour));
}

TEST_F(Win32GlimvaneWindow, TabVisitsTheControlsInTabOrder) {
  SetFocus(button(L"Command1"));
  std::vector<HWND> visited{GetFocus()};
  for (int i = 0; i < 5; ++i) {
    // The message's last parameter holds repeat count 1 and scan code 0x0F, the Tab key. The
    // release below also sets the top two bits, as a key going up does.
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
    PostMessageW(GetFocus(), WM_KEYUP, VK_TAB, static_cast<LPARAM>(0xC00F0001u));
    // The focus has to move before the next round, which posts its keys to whichever control then
    // has it.
    settle(50);
    visited.push_back(GetFocus());
  }
  // Five steps over five controls end where they began, which shows that the order wraps round.
  const std::vector<HWND> expected{button(L"Command1"), picture(L"Picture1").handle(), picture(L"Picture2").handle(),
                                   picture(L"Picture3").handle(), button(L"Command2"), button(L"Command1")};
  EXPECT_EQ(visited, expected);
}

TEST_F(Win32GlimvaneWindow, Command1DrawsTheScaledPictureIntoPicture3) {
  Win32PictureBox& picture3 = picture(L"Picture3");
  const BmpImage source = testing::read_bmp(testing::file_beside_test(L"picture2.bmp"));
  ASSERT_EQ(source.width, 256);
  click(L"Command1");

  // What the screen shows right after the click, before any message is
  // handled: refresh repainted at once.
  const std::vector<Colour> screen = screen_of(picture3.handle(), 256, 256);

  RECT size;
  GetClientRect(picture3.handle(), &size);
  EXPECT_EQ(size.right, 256) << "takes Picture2's size";
  EXPECT_EQ(size.bottom, 256);
  // 256 pixels * 15 twips.
  EXPECT_EQ(picture3.outer_width(), 3840.0f);
  EXPECT_EQ(picture3.outer_height(), 3840.0f);

  const std::vector<Colour> result = image_of(picture3);
  // Checked first because the lambda below indexes the vector without a range check.
  ASSERT_EQ(result.size(), 256u * 256u);
  testing::expect_scaled_demo_picture([&](int x, int y) { return result[static_cast<std::size_t>(y * 256 + x)]; },
                                      [&](int x, int y) { return source.at(x, y); });
  for (int y = 0; y < 256; ++y)
    for (int x = 0; x < 256; ++x)
      if (x >= 64 || y >= 64) {
        // Fatal on purpose: the first wrong pixel ends the test instead of reporting thousands.
        ASSERT_EQ(result[static_cast<std::size_t>(y * 256 + x)], Win32PictureBox::background()) << x << "," << y;
      }

  EXPECT_EQ(screen, result) << "the screen shows the image as soon as the click returns";

  click(L"Command1");
  // Drawing again over the first result must not change it, so the outcome depends on Picture2 and
  // not on what Picture3 held.
  EXPECT_EQ(image_of(picture3), result) << "a second click draws the same result";
}

TEST_F(Win32GlimvaneWindow, MovingOverPicture3ShowsThePixelInTheTitle) {
  const HWND picture3 = picture(L"Picture3").handle();
  move_pointer(picture3, 200, 200);
  EXPECT_EQ(title_when(title_for(Win32PictureBox::background())), title_for(Win32PictureBox::background()))
      << "before Command1: the background";

  click(L"Command1");
  struct Move {
    POINT to;
    std::wstring title;
  };
  // The levels are averages over nine source pixels: three white ones give 3 * 255 / 9 = 85 and
  // four give 1020 / 9 = 113.3, shown as 113. Point (150, 20) lies right of the 64 drawn columns
  // and keeps the background.
  const Move moves[] = {
      {find_level(85), L" 85 85 85"},
      {{0, 0}, L" 255 255 255"},
      {find_level(0), L" 0 0 0"},
      {find_level(113), L" 113 113 113"},
      {{150, 20}, title_for(Win32PictureBox::background())},
  };
  for (const auto& move : moves) {
    move_pointer(picture3, move.to.x, move.to.y);
    EXPECT_EQ(title_when(move.title), move.title) << move.to.x << "," << move.to.y;
  }

  // Dragging out of Picture3 keeps its moves coming (mouse capture), with
  // points outside its image: over Picture2, back inside, beyond the window.
  move_pointer(picture3, 10, 10);
  EXPECT_EQ(title_when(L" 85 85 85"), L" 85 85 85");
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  settle();
  // GetCapture reports only windows of the calling thread, which works here because the test runs
  // the window itself.
  EXPECT_EQ(GetCapture(), picture3);
  // Picture3 starts at 344 in the form, so x = -20 is 324, left of Picture2's edge at 336, and x =
  // 300 is 644, past the client width of 626.
  const Move drags[] = {{{-20, 10}, L"-1 0 0"}, {{0, 5}, L" 255 255 255"}, {{300, 10}, L"-1 0 0"}};
  for (const auto& drag : drags) {
    move_pointer(picture3, drag.to.x, drag.to.y);
    EXPECT_EQ(title_when(drag.title), drag.title) << drag.to.x << "," << drag.to.y;
  }
  send_mouse(MOUSEEVENTF_LEFTUP);
  settle();
  EXPECT_EQ(GetCapture(), nullptr) << "released with the button";
}

TEST_F(Win32GlimvaneWindow, Picture2AndCommand2ChangeNothing) {
  // These are copies, so later drawing could not alter them.
  const std::vector<Colour> before[] = {image_of(picture(L"Picture1")), image_of(picture(L"Picture2")),
                                        image_of(picture(L"Picture3"))};
  const HWND picture2 = picture(L"Picture2").handle();
  auto move_over_picture2 = [&] {
    for (const POINT point : {POINT{10, 10}, POINT{128, 200}, POINT{250, 250}}) {
      move_pointer(picture2, point.x, point.y);
      // No change is expected, so there is nothing to wait for; each move gets a short fixed time
      // to show an unwanted effect.
      settle(50);
    }
  };

  move_over_picture2();
  click(L"Command2");
  settle();
  EXPECT_EQ(title(), L"Form1");
  EXPECT_EQ(image_of(picture(L"Picture1")), before[0]);
  EXPECT_EQ(image_of(picture(L"Picture2")), before[1]);
  EXPECT_EQ(image_of(picture(L"Picture3")), before[2]);

  // The first half ran with the starting title. Setting a readout here lets the second half show
  // that Picture2 and Command2 do not reset it either.
  move_pointer(picture(L"Picture3").handle(), 5, 5);
  const std::wstring readout = title_when(title_for(Win32PictureBox::background()));
  EXPECT_EQ(readout, title_for(Win32PictureBox::background()));
  move_over_picture2();
  click(L"Command2");
  settle();
  EXPECT_EQ(title(), readout) << "the title keeps the last readout";
}

// Controls added out of tab order are still visited in it, forwards with Tab
// and backwards with Shift+Tab.
TEST(Win32WindowTabOrder, FollowsTheTabIndicesNotTheOrderOfAdding) {
  Win32Window window;
  // Added in the tab order 2, 0, 3, 1, which is not a rotation of 0, 1, 2, 3.
  const HWND c = static_cast<Win32PushButton&>(window.add_push_button("C", "C", {0, 0, 600, 300, 2})).handle();
  const HWND a = static_cast<Win32PictureBox&>(window.add_picture_box("A", "", {900, 0, 600, 600, 0})).handle();
  const HWND d = static_cast<Win32PushButton&>(window.add_push_button("D", "D", {0, 600, 600, 300, 3})).handle();
  const HWND b = static_cast<Win32PushButton&>(window.add_push_button("B", "B", {0, 1200, 600, 300, 1})).handle();
  window.show(SW_SHOWNORMAL);
  auto dispatch = [&](MSG& msg) { window.dispatch(msg); };
  pump_until([] { return false; }, 100, dispatch);
  EXPECT_EQ(GetFocus(), a) << "the first of the tab order starts with the focus";

  auto press_tab = [&](bool shift) {
    // A posted Tab carries no Shift state, so it is set in this thread's keyboard state for the
    // time of the press and cleared afterwards; otherwise the next press would count as shifted
    // too.
    BYTE keys[256];
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    PostMessageW(GetFocus(), WM_KEYDOWN, VK_TAB, 0x000F0001);
    pump_until([] { return false; }, 50, dispatch);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return GetFocus();
  };
  // The walk starts at a, and following the order of adding would go to d first. It ends at a
  // again, where the backward walk starts, so both directions are seen to wrap.
  const HWND forwards[] = {b, c, d, a};
  for (const HWND expected : forwards) EXPECT_EQ(press_tab(false), expected);
  const HWND backwards[] = {d, c, b, a};
  for (const HWND expected : backwards) EXPECT_EQ(press_tab(true), expected);
}

// Resizing keeps what the image held at top-left and fills new area with the
// background, in the image and in the box's window.
TEST(Win32PictureBoxImage, ResizingKeepsTheTopLeftAndFillsNewArea) {
  // The window is never shown; the stored image and the control's size do not depend on it.
  Win32Window window;
  auto& box = static_cast<Win32PictureBox&>(
      window.add_picture_box("Box", "", {0, 0, 4 * kTwipsPerPixel, 3 * kTwipsPerPixel, 0}));
  const Colour bg = Win32PictureBox::background();
  const Colour a = 0x102030, b = 0x405060, c = 0x708090;
  box.draw_pixel(1, 1, a);
  box.draw_pixel(3.75f, 2.5f, b); // the pixel that holds the point: (3, 2)
  box.draw_pixel(4, 0, c);        // outside: draws nothing
  // -0.5 lies in column -1. Cutting off the fraction towards zero would wrongly hit column 0.
  box.draw_pixel(-0.5f, 0, c);
  EXPECT_EQ(box.read_pixel(3, 2), b);
  EXPECT_EQ(box.read_pixel(-0.5f, 0), kOutsideImage);

  // The width grows from 4 to 6 pixels while the height shrinks from 3 to 2, so one test covers
  // both filling and cutting off.
  box.set_outer_width(6 * kTwipsPerPixel);
  box.set_outer_height(2 * kTwipsPerPixel);
  RECT client;
  GetClientRect(box.handle(), &client);
  EXPECT_EQ(client.right, 6);
  EXPECT_EQ(client.bottom, 2);
  EXPECT_EQ(box.outer_width(), 90.0f);
  const std::vector<Colour> expected{bg, bg, bg, bg, bg, bg, //
                                     bg, a,  bg, bg, bg, bg};
  EXPECT_EQ(image_of(box), expected) << "row 2 with (3, 2) is cut off; columns 4 and 5 are new";
  EXPECT_EQ(box.read_pixel(0, 2), kOutsideImage);
}

// Colours that are no grey, in the image and on the screen: red is the low
// byte of a colour integer.
TEST(Win32PictureBoxImage, DrawsAndReadsRedInTheLowByte) {
  Win32Window window;
  auto& box = static_cast<Win32PictureBox&>(
      window.add_picture_box("Box", "", {0, 0, 3 * kTwipsPerPixel, 2 * kTwipsPerPixel, 0}));
  window.show(SW_SHOWNORMAL);
  pump_until([] { return false; }, 100, [&](MSG& msg) { window.dispatch(msg); });

  const Colour bg = Win32PictureBox::background();
  // mixed has three different bytes, red 200, green 100 and blue 3, so swapping any two channels
  // is noticed.
  const Colour red = 0x0000FF, green = 0x00FF00, mixed = 200 + 256 * 100 + 65536 * 3;
  box.draw_pixel(1, 0, red);
  // The point lies in pixel (2, 1), which is entry 1 * 3 + 2 = 5, the last of the expected list.
  box.draw_pixel(2.5f, 1.5f, green);
  box.draw_pixel(0, 1, mixed);
  // Brings the drawn pixels to the screen at once; no messages are handled before screen_of reads
  // it.
  box.refresh();
  const std::vector<Colour> expected{bg, red, bg, mixed, bg, green};
  EXPECT_EQ(image_of(box), expected);
  EXPECT_EQ(screen_of(box.handle(), 3, 2), expected) << "the screen shows red where red was drawn";
}

// A picture box reports each move with the buttons and shift keys of the
// message and the position in pixels, also outside the box.
TEST(Win32PictureBoxEvents, MouseMovesReportButtonsShiftAndPosition) {
  Win32Window window;
  PictureBox& box = window.add_picture_box("Box", "", {0, 0, 100 * kTwipsPerPixel, 50 * kTwipsPerPixel, 0});
  struct Report {
    std::int16_t button, shift;
    float x, y;
  };
  std::vector<Report> reports;
  box.on_mouse_move([&](std::int16_t button, std::int16_t shift, float x, float y) {
    reports.push_back({button, shift, x, y});
  });
  const HWND hwnd = static_cast<Win32PictureBox&>(box).handle();

  struct Case {
    WPARAM keys;
    int x, y;
    Report expected;
  };
  // Buttons add up as 1 left, 2 right and 4 middle, and keys as 1 Shift and 2 Ctrl: left and right
  // together with Shift report 3 and 1. The last two positions lie outside the 100 x 50 box.
  const Case cases[] = {
      {0, 3, 4, {0, 0, 3, 4}},
      {MK_LBUTTON, 99, 49, {1, 0, 99, 49}},
      {MK_RBUTTON, 0, 0, {2, 0, 0, 0}},
      {MK_MBUTTON, 7, 8, {4, 0, 7, 8}},
      {MK_LBUTTON | MK_RBUTTON | MK_SHIFT, 1, 2, {3, 1, 1, 2}},
      {MK_CONTROL, 5, 6, {0, 2, 5, 6}},
      {MK_SHIFT | MK_CONTROL | MK_MBUTTON, -20, -3, {4, 3, -20, -3}},
      {MK_LBUTTON, 150, 60, {1, 0, 150, 60}},
  };
  for (const auto& c : cases) {
    reports.clear();
    SendMessageW(hwnd, WM_MOUSEMOVE, c.keys,
                 MAKELPARAM(static_cast<WORD>(static_cast<short>(c.x)), static_cast<WORD>(static_cast<short>(c.y))));
    // The handler runs inside SendMessageW, so the single report is there on return.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].button, c.expected.button) << c.keys;
    EXPECT_EQ(reports[0].shift, c.expected.shift) << c.keys;
    EXPECT_EQ(reports[0].x, c.expected.x) << c.keys;
    EXPECT_EQ(reports[0].y, c.expected.y) << c.keys;
  }

  // With the real mouse: a drag that leaves the box reports the held button
  // and a position outside it.
  window.show(SW_SHOWNORMAL);
  pump_until([] { return false; }, 100);
  move_pointer(hwnd, 10, 10);
  send_mouse(MOUSEEVENTF_LEFTDOWN);
  // Drops what came before the drag, so the reports that remain were made with the button held.
  reports.clear();
  move_pointer(hwnd, 130, 70);
  pump_until([&] { return !reports.empty(); }, 2000);
  send_mouse(MOUSEEVENTF_LEFTUP);
  pump_until([] { return false; }, 100);
  ASSERT_FALSE(reports.empty()) << "no move reported outside the box";
  // The pointer may report points on its way, so only the last report is compared.
  EXPECT_EQ(reports.back().button, 1);
  EXPECT_EQ(reports.back().x, 130.0f);
  EXPECT_EQ(reports.back().y, 70.0f);
}

} // namespace
} // namespace glimvane
