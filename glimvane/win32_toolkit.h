// The Win32 backend of the toolkit in toolkit.h: plain user32 and GDI.
//
// Win32Window is a top-level window with a fixed single border whose client
// area has the system's button-face colour, as a VB form has. Buttons are
// standard "Button" controls in the default GUI font. A picture box is a child
// window of class kPictureBoxClass that keeps its image in a 32-bit top-down
// DIB section: drawing writes into it, pixel reads come from it and WM_PAINT
// copies from it. A button's window text is its caption and a picture box's
// its name (it shows no text), so the controls can be found with
// FindWindowEx. The pictures are bitmap resources of the program
// (resources/win32_resources.h).
//
// Handlers run inside the window procedure. An exception that leaves one is
// caught there, since it must not unwind through the system's frames; the
// program then shows the error and ends.
#pragma once

#include "toolkit.h"

#include <windows.h>

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace glimvane {

inline constexpr wchar_t kWindowClass[] = L"GlimvaneForm";
inline constexpr wchar_t kPictureBoxClass[] = L"GlimvanePictureBox";

class Win32PushButton final : public PushButton {
public:
  Win32PushButton(HWND parent, std::string_view caption, int id);

  void on_click(std::function<void()> handler) override;

  HWND handle() const { return hwnd_; }
  void clicked() const;

private:
  HWND hwnd_;
  std::function<void()> click_;
};

class Win32PictureBox final : public PictureBox {
public:
  // Makes a box of width x height pixels whose image starts filled with the
  // system's window-background colour, picture (a BITMAPINFOHEADER followed
  // by 24-bit bottom-up rows, or null) drawn at top-left.
  Win32PictureBox(HWND parent, std::string_view name, int width, int height, const BITMAPINFOHEADER* picture);
  ~Win32PictureBox() override;

  Win32PictureBox(const Win32PictureBox&) = delete;
  Win32PictureBox& operator=(const Win32PictureBox&) = delete;

  float inner_width() const override;
  float inner_height() const override;
  float outer_width() const override;
  float outer_height() const override;
  void set_outer_width(float twips) override;
  void set_outer_height(float twips) override;
  Colour read_pixel(float x, float y) const override;
  void draw_pixel(float x, float y, Colour colour) override;
  void refresh() override;
  void on_mouse_move(MouseMoveHandler handler) override;

  HWND handle() const { return hwnd_; }
  int width() const { return width_; }
  int height() const { return height_; }

  // The colour that fills the image where nothing was drawn.
  static Colour background();

  // The box whose window is hwnd, or null.
  static Win32PictureBox* from_handle(HWND hwnd);

private:
  static LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  void make_image(int width, int height);
  void resize_with_image(int width, int height);

  HWND hwnd_ = nullptr;
  HDC memory_dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_bitmap_ = nullptr;
  std::uint32_t* pixels_ = nullptr; // width_ x height_, rows top-down, 0x00RRGGBB
  int width_ = 0;
  int height_ = 0;
  MouseMoveHandler mouse_move_;
};

class Win32Window final : public Window {
public:
  Win32Window();
  ~Win32Window() override;

  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void set_title(std::string_view text) override;
  void set_client_size(int width, int height) override;
  PushButton& add_push_button(std::string_view name, std::string_view caption, const Placement& placement) override;
  PictureBox& add_picture_box(std::string_view name, std::string_view picture, const Placement& placement) override;

  HWND handle() const { return hwnd_; }

  // show shows the window, centred on its screen, and gives the first
  // control of the tab order the focus.
  void show(int show_command);

  // dispatch hands msg to the window's keyboard navigation (Tab, Enter,
  // Space) or else to its window procedure, as the message loop does.
  void dispatch(MSG& msg);

  // run_message_loop runs until the window is closed and returns the exit
  // code that PostQuitMessage gave.
  int run_message_loop();

private:
  static LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle_message(UINT message, WPARAM wparam, LPARAM lparam);
  void place(HWND control, const Placement& placement);

  HWND hwnd_ = nullptr;
  std::vector<std::unique_ptr<Win32PushButton>> buttons_;
  std::vector<std::unique_ptr<Win32PictureBox>> pictures_;
  std::map<int, HWND> tab_order_;
  HWND last_focus_ = nullptr;
  int next_id_ = 1000;
};

// Runs handler, and when it throws, shows the error and ends the program:
// no exception may cross a window procedure.
void run_handler(const std::function<void()>& handler) noexcept;

} // namespace glimvane
