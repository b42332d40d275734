/*
 * Implements the toolkit's window, buttons and picture boxes on the Win32 API. Each window and
 * picture box stores its object's address in its window handle, and a static window procedure
 * passes messages on to that object's handle_message. A picture box draws into a 32-bit bitmap in
 * memory, and WM_PAINT copies the bitmap to the screen. Clicks and mouse moves reach the stored
 * handlers through run_handler, which turns an exception into a message box and a quit message.
 * Controls are added first, then show places the window and run_message_loop runs until the quit
 * message arrives.
 */
#include "win32_toolkit.h"

#include "resources/win32_resources.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>

namespace glimvane {

namespace {

// A VB-style tool window: title bar with system menu and minimise box, a
// fixed single border, no maximise box.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
// Lets the dialog navigation treat the children as controls to tab between.
constexpr DWORD kWindowExStyle = WS_EX_CONTROLPARENT;

// Converts UTF-8 in two calls, the first to measure and the second to fill. The length is passed
// explicitly because a string_view need not end in a null. Empty text returns early, as
// MultiByteToWideChar rejects a length of zero.
std::wstring to_wide(std::string_view text) {
  if (text.empty()) return {};
  const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), length);
  return wide;
}

// The mouse buttons and shift keys of a mouse message as the toolkit reports
// them. Alt is not part of the message: it is the key state at the message.
std::int16_t button_state(WPARAM wparam) {
  return static_cast<std::int16_t>(((wparam & MK_LBUTTON) ? 1 : 0) | ((wparam & MK_RBUTTON) ? 2 : 0) |
                                   ((wparam & MK_MBUTTON) ? 4 : 0));
}

std::int16_t shift_state(WPARAM wparam) {
  return static_cast<std::int16_t>(((wparam & MK_SHIFT) ? 1 : 0) | ((wparam & MK_CONTROL) ? 2 : 0) |
                                   ((GetKeyState(VK_MENU) < 0) ? 4 : 0));
}

// The signed client coordinates of a mouse message; under capture they lie
// outside the client area when the pointer does.
int x_of(LPARAM lparam) {
  // The cast to short restores the sign: x = -20 arrives as 65516 in the low word and becomes -20
  // again. Without it a drag past the left edge would read as a point far to the right.
  return static_cast<short>(LOWORD(lparam));
}

int y_of(LPARAM lparam) {
  return static_cast<short>(HIWORD(lparam));
}

// The colour integer (red in the low byte) of a system colour (COLORREF has
// the same byte order).
Colour system_colour(int index) {
  const COLORREF colour = GetSysColor(index);
  return GetRValue(colour) + 256 * GetGValue(colour) + 65536 * GetBValue(colour);
}

// Swaps red and blue, since a 32-bit DIB pixel keeps blue in the low byte: the colour 0x0364C8
// (red 200, green 100, blue 3) becomes 0xC86403. Every write of a colour integer into pixels_ has
// to pass through here.
std::uint32_t dib_word(Colour colour) {
  const auto red = static_cast<std::uint32_t>(colour & 0xFF);
  const auto green = static_cast<std::uint32_t>((colour >> 8) & 0xFF);
  const auto blue = static_cast<std::uint32_t>((colour >> 16) & 0xFF);
  return (red << 16) | (green << 8) | blue;
}

// The inverse of dib_word; the unused top byte of the pixel is dropped.
Colour colour_of(std::uint32_t word) {
  return static_cast<Colour>(((word >> 16) & 0xFF) + 256 * ((word >> 8) & 0xFF) + 65536 * (word & 0xFF));
}

// The bitmap resource of a picture name, or null for no picture.
const BITMAPINFOHEADER* picture_resource(std::string_view picture) {
  // Null is kept for the empty name, which asks for a blank box. An unknown name leaves id at 0
  // and ends in the exception below.
  if (picture.empty()) return nullptr;
  int id = 0;
  if (picture == "picture1.bmp") id = GLIMVANE_PICTURE1;
  if (picture == "picture2.bmp") id = GLIMVANE_PICTURE2;
  const HMODULE module = GetModuleHandleW(nullptr);
  const HRSRC found = id != 0 ? FindResourceW(module, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(2) /* RT_BITMAP */)
                              : nullptr;
  const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
  const auto* header = loaded ? static_cast<const BITMAPINFOHEADER*>(LockResource(loaded)) : nullptr;
  // The Win32PictureBox constructor reads three bytes per pixel straight after the header, so
  // other depths and compressed bitmaps are refused here. The header points into the loaded
  // module, so nobody has to free it.
  if (!header || header->biBitCount != 24 || header->biCompression != BI_RGB)
    throw std::runtime_error("glimvane: cannot load picture " + std::string(picture));
  return header;
}

void register_classes() {
  // Window classes belong to the process, not to a window, so a second Win32Window skips the
  // registration.
  static bool registered = false;
  if (registered) return;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW form{};
  form.cbSize = sizeof form;
  form.lpfnWndProc = DefWindowProcW; // replaced per window once it is made
  form.hInstance = instance;
  form.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(GLIMVANE_ICON));
  form.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(GLIMVANE_ICON), IMAGE_ICON,
                                               GetSystemMetrics(SM_CXSMICON), GetSystemMetrics(SM_CYSMICON), 0));
  form.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512) /* IDC_ARROW */);
  // A system colour index plus one stands in for a brush handle here, by Win32 convention.
  form.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  form.lpszClassName = kWindowClass;
  RegisterClassExW(&form);

  WNDCLASSEXW box{};
  box.cbSize = sizeof box;
  box.lpfnWndProc = DefWindowProcW;
  box.hInstance = instance;
  box.hCursor = form.hCursor;
  box.hbrBackground = nullptr; // WM_PAINT covers every pixel
  box.lpszClassName = kPictureBoxClass;
  RegisterClassExW(&box);
  registered = true;
}

} // namespace

// An exception must not travel up through the system's code that called the window procedure, so
// it ends here. PostQuitMessage(1) makes run_message_loop return 1 once control is back in the
// loop. An empty handler does nothing.
void run_handler(const std::function<void()>& handler) noexcept {
  try {
    if (handler) handler();
  } catch (const std::exception& error) {
    MessageBoxW(nullptr, to_wide(error.what()).c_str(), L"glimvane", MB_OK | MB_ICONERROR);
    PostQuitMessage(1);
  } catch (...) {
    MessageBoxW(nullptr, L"Unexpected error", L"glimvane", MB_OK | MB_ICONERROR);
    PostQuitMessage(1);
  }
}

// ---------------------------------------------------------------------------
// Win32PushButton
// ---------------------------------------------------------------------------

Win32PushButton::Win32PushButton(HWND parent, std::string_view caption, int id)
    : hwnd_(CreateWindowExW(0, L"Button", to_wide(caption).c_str(),
                            WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 0, 0, 0, parent,
                            reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr)) {
  // The button is made with no size or position; Win32Window::place sets both afterwards.
  if (!hwnd_) throw std::runtime_error("glimvane: cannot make a button");
  // A new button would otherwise show the old system font. The stock font is shared and needs no
  // deleting.
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

void Win32PushButton::on_click(std::function<void()> handler) {
  click_ = std::move(handler);
}

void Win32PushButton::clicked() const {
  run_handler(click_);
}

// ---------------------------------------------------------------------------
// Win32PictureBox
// ---------------------------------------------------------------------------

Win32PictureBox::Win32PictureBox(HWND parent, std::string_view name, int width, int height,
                                 const BITMAPINFOHEADER* picture) {
  // The image has to exist before the window does, so that the first WM_PAINT has something to
  // copy.
  make_image(width, height);
  if (picture) {
    const int picture_width = picture->biWidth;
    const int picture_height = std::abs(picture->biHeight);
    // A positive height means that the bottom row is stored first. In a 64-row picture, y = 0 is
    // then read from stored row 63.
    const bool bottom_up = picture->biHeight > 0;
    // Rows of a 24-bit bitmap are padded to a multiple of 4 bytes. A width of 257 takes 771 bytes,
    // and (771 + 3) rounded down to a multiple of 4 gives 772.
    const std::size_t stride = (static_cast<std::size_t>(picture_width) * 3 + 3) & ~std::size_t{3};
    const auto* rows = reinterpret_cast<const unsigned char*>(picture) + picture->biSize;
    // The smaller of the two sizes bounds both loops: a larger picture is clipped, and a smaller
    // one leaves background at the right and bottom.
    for (int y = 0; y < std::min(picture_height, height_); ++y) {
      const unsigned char* row = rows + stride * static_cast<std::size_t>(bottom_up ? picture_height - 1 - y : y);
      for (int x = 0; x < std::min(picture_width, width_); ++x) {
        const unsigned char* bgr = row + 3 * x;
        pixels_[static_cast<std::size_t>(y) * width_ + x] =
            (std::uint32_t{bgr[2]} << 16) | (std::uint32_t{bgr[1]} << 8) | bgr[0];
      }
    }
  }
  hwnd_ = CreateWindowExW(0, kPictureBoxClass, to_wide(name).c_str(), WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0,
                          width, height, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw std::runtime_error("glimvane: cannot make a picture box");
  // The address goes in before the procedure is switched, so that window_procedure finds its
  // object from the first message on. Messages sent during creation went to DefWindowProcW.
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_procedure));
}

Win32PictureBox::~Win32PictureBox() {
  // The handle may already be gone, since destroying the parent window destroys its children. If
  // it still exists, it is detached so that later messages cannot reach the dead object.
  if (hwnd_ && IsWindow(hwnd_)) {
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
  }
  // A bitmap cannot be deleted while it is selected into a DC, so the DC's first bitmap goes back
  // in before DeleteObject.
  SelectObject(memory_dc_, old_bitmap_);
  DeleteObject(bitmap_);
  DeleteDC(memory_dc_);
}

Colour Win32PictureBox::background() {
  return system_colour(COLOR_WINDOW);
}

// Returns null for a window of another class. The class name is checked first because the user
// data of other windows, such as the form itself, does not point to a Win32PictureBox.
Win32PictureBox* Win32PictureBox::from_handle(HWND hwnd) {
  wchar_t name[64] = {};
  if (!GetClassNameW(hwnd, name, 64) || std::wcscmp(name, kPictureBoxClass) != 0) return nullptr;
  return reinterpret_cast<Win32PictureBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// A fresh top-down 32-bit DIB section of width x height, filled with the
// background colour, selected into a memory DC for painting.
void Win32PictureBox::make_image(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  // CreateDIBSection refuses a zero size, so at least one pixel is made. width_ and height_ still
  // record the zero, and pixel_holding then finds every point outside.
  info.bmiHeader.biWidth = std::max(width, 1);
  info.bmiHeader.biHeight = -std::max(height, 1); // negative: rows top-down
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  // Nothing has been replaced at this point, so a failed resize leaves the box with its old image.
  if (!bitmap) throw std::runtime_error("glimvane: cannot make a picture box image");
  // The first call keeps the bitmap that came with the DC for the destructor to put back. Later
  // calls select the new bitmap first, which frees the old one for deletion.
  if (!memory_dc_) {
    memory_dc_ = CreateCompatibleDC(nullptr);
    old_bitmap_ = SelectObject(memory_dc_, bitmap);
  } else {
    SelectObject(memory_dc_, bitmap);
    DeleteObject(bitmap_);
  }
  bitmap_ = bitmap;
  pixels_ = static_cast<std::uint32_t*>(bits);
  width_ = width;
  height_ = height;
  std::fill_n(pixels_, static_cast<std::size_t>(std::max(width, 1)) * static_cast<std::size_t>(std::max(height, 1)),
              dib_word(background()));
}

float Win32PictureBox::inner_width() const {
  return static_cast<float>(width_);
}

float Win32PictureBox::inner_height() const {
  return static_cast<float>(height_);
}

float Win32PictureBox::outer_width() const {
  return twips_from_pixels(width_);
}

float Win32PictureBox::outer_height() const {
  return twips_from_pixels(height_);
}

// The other dimension is passed on unchanged, so setting both sizes rebuilds the image twice. 3840
// twips give 256 pixels.
void Win32PictureBox::set_outer_width(float twips) {
  resize_with_image(pixels_from_twips(twips), height_);
}

void Win32PictureBox::set_outer_height(float twips) {
  resize_with_image(width_, pixels_from_twips(twips));
}

// What the image held stays at top-left; new area gets the background.
void Win32PictureBox::resize_with_image(int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  // The pixels have to be copied out first, because make_image deletes the bitmap that pixels_
  // points into.
  const std::vector<std::uint32_t> old(pixels_, pixels_ + static_cast<std::size_t>(width_) * height_);
  const int old_width = width_, old_height = height_;
  make_image(width, height);
  // Rows are copied one by one because the row length changes with the width. From 257 to 256
  // columns, row 1 moves from offset 257 to offset 256 and loses its last pixel. Pixels of 32 bits
  // need no padding, so the row length is the width.
  for (int y = 0; y < std::min(old_height, height); ++y)
    std::copy_n(old.data() + static_cast<std::size_t>(y) * old_width, std::min(old_width, width),
                pixels_ + static_cast<std::size_t>(y) * width);
  SetWindowPos(hwnd_, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(hwnd_, nullptr, FALSE);
}

Colour Win32PictureBox::read_pixel(float x, float y) const {
  int column, row;
  if (!pixel_holding(x, y, width_, height_, column, row)) return kOutsideImage;
  return colour_of(pixels_[static_cast<std::size_t>(row) * width_ + column]);
}

void Win32PictureBox::draw_pixel(float x, float y, Colour colour) {
  int column, row;
  if (!pixel_holding(x, y, width_, height_, column, row)) return;
  pixels_[static_cast<std::size_t>(row) * width_ + column] = dib_word(colour);
  // The right and bottom edges of a RECT are exclusive, so this marks one pixel. Windows merges
  // such areas until the next WM_PAINT, which lets many pixels be drawn with few repaints.
  const RECT changed{column, row, column + 1, row + 1};
  InvalidateRect(hwnd_, &changed, FALSE);
}

void Win32PictureBox::refresh() {
  // RDW_UPDATENOW has WM_PAINT handled before the call returns, where InvalidateRect alone would
  // leave it until the message loop is idle.
  RedrawWindow(hwnd_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void Win32PictureBox::on_mouse_move(MouseMoveHandler handler) {
  mouse_move_ = std::move(handler);
}

LRESULT CALLBACK Win32PictureBox::window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* box = reinterpret_cast<Win32PictureBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return box ? box->handle_message(message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32PictureBox::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
  case WM_PAINT: {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(hwnd_, &paint);
    const RECT& area = paint.rcPaint;
    // The image and the client area share their origin and size, so the same coordinates serve as
    // source and target, and only the invalid part is copied.
    BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory_dc_, area.left, area.top,
           SRCCOPY);
    EndPaint(hwnd_, &paint);
    return 0;
  }
  case WM_ERASEBKGND:
    return 1; // WM_PAINT covers every pixel
  case WM_LBUTTONDOWN:
  case WM_RBUTTONDOWN:
  case WM_MBUTTONDOWN:
    // Moves keep coming while a button is held, also outside the box.
    SetCapture(hwnd_);
    // A window of its own class does not take the focus on a click unless its procedure asks for
    // it.
    if (message == WM_LBUTTONDOWN) SetFocus(hwnd_);
    return 0;
  case WM_LBUTTONUP:
  case WM_RBUTTONUP:
  case WM_MBUTTONUP:
    // wparam lists the buttons still down. If left and right are held and left is released,
    // MK_RBUTTON is still set and the capture stays until right is released too.
    if ((wparam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == hwnd_) ReleaseCapture();
    return 0;
  case WM_MOUSEMOVE:
    if (mouse_move_) {
      const std::int16_t button = button_state(wparam), shift = shift_state(wparam);
      const auto x = static_cast<float>(x_of(lparam)), y = static_cast<float>(y_of(lparam));
      // The lambda binds the four arguments, because run_handler takes a handler without any. It
      // runs before the call returns, so capturing locals by reference holds.
      run_handler([&] { mouse_move_(button, shift, x, y); });
    }
    return 0;
  default:
    return DefWindowProcW(hwnd_, message, wparam, lparam);
  }
}

// ---------------------------------------------------------------------------
// Win32Window
// ---------------------------------------------------------------------------

Win32Window::Win32Window() {
  register_classes();
  hwnd_ = CreateWindowExW(kWindowExStyle, kWindowClass, L"", kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                          CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!hwnd_) throw std::runtime_error("glimvane: cannot make the window");
  SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&window_procedure));
}

Win32Window::~Win32Window() {
  if (IsWindow(hwnd_)) {
    // Detaching first keeps the WM_DESTROY of this DestroyWindow away from handle_message, so no
    // second quit message is posted. After a normal close the handle is already invalid and the
    // block is skipped.
    SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&DefWindowProcW));
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    pictures_.clear();
    DestroyWindow(hwnd_);
  }
}

void Win32Window::set_title(std::string_view text) {
  SetWindowTextW(hwnd_, to_wide(text).c_str());
}

// The window's frame is what AdjustWindowRectEx adds for its style.
void Win32Window::set_client_size(int width, int height) {
  // For a client area of 9390 x 4890 twips the rectangle starts as 626 x 326 pixels.
  // AdjustWindowRectEx moves left and top below zero, so the outer size has to be taken as
  // differences.
  RECT frame{0, 0, pixels_from_twips(width), pixels_from_twips(height)};
  AdjustWindowRectEx(&frame, kWindowStyle, FALSE, kWindowExStyle);
  SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

PushButton& Win32Window::add_push_button(std::string_view, std::string_view caption, const Placement& placement) {
  // Each control is held by pointer, so the reference returned stays valid as more are added.
  buttons_.push_back(std::make_unique<Win32PushButton>(hwnd_, caption, next_id_++));
  place(buttons_.back()->handle(), placement);
  return *buttons_.back();
}

PictureBox& Win32Window::add_picture_box(std::string_view name, std::string_view picture,
                                         const Placement& placement) {
  pictures_.push_back(std::make_unique<Win32PictureBox>(hwnd_, name, pixels_from_twips(placement.width),
                                                        pixels_from_twips(placement.height),
                                                        picture_resource(picture)));
  place(pictures_.back()->handle(), placement);
  return *pictures_.back();
}

// Positions the control and orders the children by tab index: dialog
// navigation visits them in their Z order.
void Win32Window::place(HWND control, const Placement& placement) {
  SetWindowPos(control, nullptr, pixels_from_twips(placement.left), pixels_from_twips(placement.top),
               pixels_from_twips(placement.width), pixels_from_twips(placement.height),
               SWP_NOZORDER | SWP_NOACTIVATE);
  // The tab index is the key, so each control needs its own: a repeated index replaces the earlier
  // control's entry. The whole chain is then laid out again, each child behind the one before, so
  // controls can be added in any order.
  tab_order_[placement.tab_index] = control;
  HWND previous = HWND_TOP;
  for (const auto& [index, child] : tab_order_) {
    SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = child;
  }
}

void Win32Window::show(int show_command) {
  RECT frame;
  GetWindowRect(hwnd_, &frame);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  GetMonitorInfoW(MonitorFromWindow(hwnd_, MONITOR_DEFAULTTOPRIMARY), &monitor);
  const RECT& work = monitor.rcWork;
  const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
  // Centres the window in the monitor's work area: 1920 pixels and a width of 640 give an offset
  // of 640. A window larger than the area gets 0, which keeps its title bar in reach.
  const LONG left = work.left + std::max(0L, (work.right - work.left - width) / 2);
  const LONG top = work.top + std::max(0L, (work.bottom - work.top - height) / 2);
  SetWindowPos(hwnd_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  ShowWindow(hwnd_, show_command);
  UpdateWindow(hwnd_);
  // Comes after ShowWindow, because activation with no remembered control leaves the focus on the
  // window itself.
  if (!tab_order_.empty()) SetFocus(tab_order_.begin()->second);
}

void Win32Window::dispatch(MSG& msg) {
  // A message that IsDialogMessageW has handled must not be dispatched again, or its key would act
  // twice.
  if (IsDialogMessageW(hwnd_, &msg)) return;
  TranslateMessage(&msg);
  DispatchMessageW(&msg);
}

int Win32Window::run_message_loop() {
  MSG msg;
  BOOL got;
  while ((got = GetMessageW(&msg, nullptr, 0, 0)) != 0) {
    // GetMessageW returns -1 on an error, which a plain test for truth would take for a message.
    if (got == -1) return 1;
    dispatch(msg);
  }
  // The value given to PostQuitMessage: 0 after a normal close, 1 after a handler failed.
  return static_cast<int>(msg.wParam);
}

LRESULT CALLBACK Win32Window::window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto* window = reinterpret_cast<Win32Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  return window ? window->handle_message(message, wparam, lparam) : DefWindowProcW(hwnd, message, wparam, lparam);
}

LRESULT Win32Window::handle_message(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
  case WM_COMMAND:
    if (HIWORD(wparam) == BN_CLICKED) {
      // The sender is found by its handle in lparam; the control id in wparam is not used.
      for (const auto& button : buttons_)
        if (button->handle() == reinterpret_cast<HWND>(lparam)) button->clicked();
      return 0;
    }
    break;
  case WM_NEXTDLGCTL: {
    // Tab and Shift+Tab, as the dialog navigation asks for them: the next or
    // previous control in Z order (tab order) that takes the focus.
    const HWND target = LOWORD(lparam) ? reinterpret_cast<HWND>(wparam)
                                       : GetNextDlgTabItem(hwnd_, GetFocus(), wparam != 0);
    if (target) SetFocus(target);
    return 0;
  }
  case WM_ACTIVATE:
    // Give the focus back to the control that had it when the window was left.
    if (LOWORD(wparam) == WA_INACTIVE) {
      const HWND focus = GetFocus();
      // Only a child is remembered. If the window itself or nothing has the focus, the earlier
      // control stays on record.
      if (focus && IsChild(hwnd_, focus)) last_focus_ = focus;
    } else if (last_focus_ && IsWindow(last_focus_)) {
      // Returns without DefWindowProcW, which would move the focus to the window itself.
      SetFocus(last_focus_);
      return 0;
    }
    break;
  case WM_CLOSE:
    // Destroying the window sends WM_DESTROY, and the quit message posted there ends
    // run_message_loop.
    DestroyWindow(hwnd_);
    return 0;
  case WM_DESTROY:
    PostQuitMessage(0);
    return 0;
  default:
    break;
  }
  return DefWindowProcW(hwnd_, message, wparam, lparam);
}

} // namespace glimvane
