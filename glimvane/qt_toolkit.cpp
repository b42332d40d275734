/*
 * Implements the toolkit's buttons, picture boxes and window on Qt widgets. A picture box keeps
 * its pixels in image_: draw_pixel writes there and requests a repaint, paintEvent copies the
 * image to the screen, and read_pixel reads the image, not the screen. Placements, outer sizes and
 * the client size are in twips and converted here, while inner sizes and pixel coordinates are in
 * pixels. Qt events are passed on to stored handlers, and are dropped while none is set.
 */
#include "qt_toolkit.h"

#include <QMouseEvent>
#include <QPainter>
#include <QString>

#include <stdexcept>
#include <string>

namespace glimvane {

namespace {

QString to_qstring(std::string_view text) {
  // The length is passed because a string_view need not end in a null character.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The mouse buttons and shift keys of an event as the toolkit reports them.
std::int16_t button_state(Qt::MouseButtons buttons) {
  // The values are bits, so left and right held together give 1 | 2 = 3.
  return static_cast<std::int16_t>((buttons.testFlag(Qt::LeftButton) ? 1 : 0) |
                                   (buttons.testFlag(Qt::RightButton) ? 2 : 0) |
                                   (buttons.testFlag(Qt::MiddleButton) ? 4 : 0));
}

std::int16_t shift_state(Qt::KeyboardModifiers modifiers) {
  return static_cast<std::int16_t>((modifiers.testFlag(Qt::ShiftModifier) ? 1 : 0) |
                                   (modifiers.testFlag(Qt::ControlModifier) ? 2 : 0) |
                                   (modifiers.testFlag(Qt::AltModifier) ? 4 : 0));
}

} // namespace

// ---------------------------------------------------------------------------
// QtPushButton
// ---------------------------------------------------------------------------

QtPushButton::QtPushButton(QWidget* parent, std::string_view caption) : QPushButton(to_qstring(caption), parent) {
  // The lambda looks at click_ on each click, so a handler set or replaced later takes effect
  // without reconnecting.
  connect(this, &QPushButton::clicked, this, [this] {
    if (click_) click_();
  });
}

void QtPushButton::on_click(std::function<void()> handler) {
  click_ = std::move(handler);
}

// ---------------------------------------------------------------------------
// QtPictureBox
// ---------------------------------------------------------------------------

QtPictureBox::QtPictureBox(QWidget* parent, int width, int height, const QImage& picture)
    : QWidget(parent), image_(width, height, QImage::Format_RGB32) {
  // A new QImage holds uninitialised pixels, so the fill must come first; a picture smaller than
  // the box leaves this background visible, and a larger one is cut off.
  image_.fill(background());
  if (!picture.isNull()) {
    QPainter painter(&image_);
    painter.drawImage(0, 0, picture);
  }
  resize(width, height);
  setMouseTracking(true); // report moves without a button held
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent); // paintEvent covers every pixel
}

QColor QtPictureBox::background() const {
  return palette().color(QPalette::Base);
}

float QtPictureBox::inner_width() const {
  return static_cast<float>(width());
}

float QtPictureBox::inner_height() const {
  return static_cast<float>(height());
}

float QtPictureBox::outer_width() const {
  return twips_from_pixels(width());
}

float QtPictureBox::outer_height() const {
  return twips_from_pixels(height());
}

void QtPictureBox::set_outer_width(float twips) {
  resize_with_image(pixels_from_twips(twips), height());
}

void QtPictureBox::set_outer_height(float twips) {
  resize_with_image(width(), pixels_from_twips(twips));
}

// Keeps the old pixels at the top left: growing adds background at the right and bottom, shrinking
// discards what no longer fits.
void QtPictureBox::resize_with_image(int width, int height) {
  QImage resized(width, height, QImage::Format_RGB32);
  resized.fill(background());
  QPainter painter(&resized);
  painter.drawImage(0, 0, image_);
  // Painting must end before resized is moved from, since the painter still refers to it.
  painter.end();
  image_ = std::move(resized);
  resize(width, height);
  update();
}

Colour QtPictureBox::read_pixel(float x, float y) const {
  int column, row;
  if (!pixel_holding(x, y, image_.width(), image_.height(), column, row)) return kOutsideImage;
  const QRgb pixel = image_.pixel(column, row);
  // QRgb has red in its third byte and Colour has it in the lowest, so the value is reassembled:
  // pure red gives 255, pure blue 16711680.
  return qRed(pixel) + 256 * qGreen(pixel) + 65536 * qBlue(pixel);
}

void QtPictureBox::draw_pixel(float x, float y, Colour colour) {
  int column, row;
  if (!pixel_holding(x, y, image_.width(), image_.height(), column, row)) return;
  // The masks drop the top byte, so kOutsideImage (-1) would be drawn as white.
  image_.setPixel(column, row, qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  update(column, row, 1, 1);
}

void QtPictureBox::refresh() {
  // Paints before returning, whereas the update calls in draw_pixel wait for the event loop.
  repaint();
}

void QtPictureBox::on_mouse_move(MouseMoveHandler handler) {
  mouse_move_ = std::move(handler);
}

void QtPictureBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, image_);
}

void QtPictureBox::mouseMoveEvent(QMouseEvent* event) {
  if (!mouse_move_) return;
  const QPointF position = event->position();
  // The position is relative to the widget and the image is painted at (0, 0), so a handler can
  // pass it straight to read_pixel.
  mouse_move_(button_state(event->buttons()), shift_state(event->modifiers()), static_cast<float>(position.x()),
              static_cast<float>(position.y()));
}

// ---------------------------------------------------------------------------
// QtWindow
// ---------------------------------------------------------------------------

void QtWindow::set_title(std::string_view text) {
  form_.setWindowTitle(to_qstring(text));
}

void QtWindow::set_client_size(int width, int height) {
  form_.resize(pixels_from_twips(width), pixels_from_twips(height));
}

PushButton& QtWindow::add_push_button(std::string_view name, std::string_view caption, const Placement& placement) {
  auto* button = new QtPushButton(&form_, caption); // owned by form_
  place(*button, name, placement);
  return *button;
}

PictureBox& QtWindow::add_picture_box(std::string_view name, std::string_view picture, const Placement& placement) {
  QImage image;
  // An empty name leaves image null, which gives a box showing only its background.
  if (!picture.empty()) {
    const QString path = ":/glimvane/pictures/" + to_qstring(picture);
    if (!image.load(path)) throw std::runtime_error("glimvane: cannot load picture " + path.toStdString());
  }
  // The constructor sizes image_ from the same placement that place uses for the widget; place
  // itself does not touch image_, so the two sizes must agree.
  auto* box = new QtPictureBox(&form_, pixels_from_twips(placement.width), pixels_from_twips(placement.height),
                               image); // owned by form_
  place(*box, name, placement);
  return *box;
}

// Positions the control and rebuilds the focus chain in tab-index order.
void QtWindow::place(QWidget& control, std::string_view name, const Placement& placement) {
  control.setObjectName(to_qstring(name));
  control.setGeometry(pixels_from_twips(placement.left), pixels_from_twips(placement.top),
                      pixels_from_twips(placement.width), pixels_from_twips(placement.height));
  // A repeated tab index replaces the earlier control in this table.
  tab_order_[placement.tab_index] = &control;
  QWidget* previous = nullptr;
  for (const auto& [index, widget] : tab_order_) {
    // Linking neighbours in ascending order builds the whole chain, for example 0 to 1, then 1 to
    // 2. It is redone for each control because a new one may belong between two existing ones.
    if (previous) QWidget::setTabOrder(previous, widget);
    previous = widget;
  }
}

} // namespace glimvane
