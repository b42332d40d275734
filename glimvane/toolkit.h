// The GUI toolkit that glimvane is written against: a window with a title,
// push buttons with a click event, and picture boxes that keep a persistent
// image. The interface uses no toolkit types, so the window logic and the
// scaler build unchanged on any backend (qt_toolkit.h is the Qt one).
//
// Units: the window and its controls are placed and sized in twips, 15 twips
// to the pixel; inside a picture box coordinates are pixels, origin top-left,
// x to the right and y downwards.
#pragma once

#include "colour.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>

namespace glimvane {

inline constexpr int kTwipsPerPixel = 15;

// pixels_from_twips rounds to the nearest pixel, ties to even.
inline int pixels_from_twips(double twips) {
  return static_cast<int>(std::nearbyint(twips / kTwipsPerPixel));
}

inline float twips_from_pixels(int pixels) {
  return static_cast<float>(pixels * kTwipsPerPixel);
}

// pixel_holding finds the pixel of a width x height image that holds point
// (x, y): the one whose square [column, column + 1) x [row, row + 1) contains
// it, so fractional pointer positions land under the pointer. It returns
// false, and leaves column and row alone, when the point lies outside.
inline bool pixel_holding(float x, float y, int width, int height, int& column, int& row) {
  const double left = std::floor(x), top = std::floor(y);
  if (!(left >= 0 && left < width && top >= 0 && top < height)) return false;
  column = static_cast<int>(left);
  row = static_cast<int>(top);
  return true;
}

// Where a control sits in the window's client area, all in twips, and its
// place in the tab order (0 comes first).
struct Placement {
  int left;
  int top;
  int width;
  int height;
  int tab_index;
};

// ---------------------------------------------------------------------------
// Push button
// ---------------------------------------------------------------------------

class PushButton {
public:
  virtual ~PushButton() = default;

  // on_click makes handler run each time the button is clicked, replacing any
  // earlier handler.
  virtual void on_click(std::function<void()> handler) = 0;
};

// ---------------------------------------------------------------------------
// Picture box
// ---------------------------------------------------------------------------

// Mouse buttons held (1 left, 2 right, 4 middle), shift keys held (1 shift,
// 2 control, 4 alt), and the pointer's position in pixels of the box.
using MouseMoveHandler = std::function<void(std::int16_t button, std::int16_t shift, float x, float y)>;

// A picture box has no border: its inner and outer size are equal. Drawing
// goes into its persistent image, pixel reads come from that image, and the
// box repaints itself from it. The image starts filled with the system's
// window-background colour, with the box's picture, if any, at top-left.
class PictureBox {
public:
  virtual ~PictureBox() = default;

  // inner_width and inner_height return the box's inner size in pixels.
  virtual float inner_width() const = 0;
  virtual float inner_height() const = 0;

  // outer_width and outer_height return the box's outer size in twips.
  virtual float outer_width() const = 0;
  virtual float outer_height() const = 0;

  // set_outer_width and set_outer_height resize the box, given twips. The
  // persistent image follows: what it held stays at top-left, and new area
  // is filled with the background colour.
  virtual void set_outer_width(float twips) = 0;
  virtual void set_outer_height(float twips) = 0;

  // read_pixel returns the colour of the image pixel that holds point (x, y),
  // in pixels, or kOutsideImage when the point lies outside the image.
  virtual Colour read_pixel(float x, float y) const = 0;

  // draw_pixel sets the image pixel that holds point (x, y) to colour (a
  // value 0..0xFFFFFF); a point outside the image draws nothing. The screen
  // shows the change at the next repaint.
  virtual void draw_pixel(float x, float y, Colour colour) = 0;

  // refresh repaints the box on the screen from its image at once.
  virtual void refresh() = 0;

  // on_mouse_move makes handler run each time the pointer moves over the box,
  // with or without a button held, replacing any earlier handler.
  virtual void on_mouse_move(MouseMoveHandler handler) = 0;
};

// ---------------------------------------------------------------------------
// Window
// ---------------------------------------------------------------------------

// The one window of the program; closing it ends the program. It owns the
// controls it makes, and they live as long as it does.
class Window {
public:
  virtual ~Window() = default;

  // set_title replaces the window's title with text.
  virtual void set_title(std::string_view text) = 0;

  // set_client_size sizes the window's client area, in twips.
  virtual void set_client_size(int width, int height) = 0;

  // add_push_button makes a button named name showing caption.
  virtual PushButton& add_push_button(std::string_view name, std::string_view caption,
                                      const Placement& placement) = 0;

  // add_picture_box makes a picture box named name. picture names one of the
  // pictures the program carries ("picture1.bmp", "picture2.bmp"); an empty
  // name makes a blank box.
  virtual PictureBox& add_picture_box(std::string_view name, std::string_view picture,
                                      const Placement& placement) = 0;
};

} // namespace glimvane
