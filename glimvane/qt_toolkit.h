// The Qt Widgets backend of the toolkit in toolkit.h.
//
// QtWindow is a plain top-level QWidget whose children are placed at fixed
// positions; each control carries its name as its Qt object name, so tests
// can find it with findChild. The pictures come from the Qt resources under
// ":/glimvane/pictures/".
#pragma once

#include "toolkit.h"

#include <QImage>
#include <QPushButton>
#include <QWidget>

#include <map>

namespace glimvane {

class QtPushButton final : public QPushButton, public PushButton {
public:
  QtPushButton(QWidget* parent, std::string_view caption);

  void on_click(std::function<void()> handler) override;

private:
  std::function<void()> click_;
};

class QtPictureBox final : public QWidget, public PictureBox {
public:
  // Makes a box of width x height pixels whose image starts filled with the
  // palette's Base colour (the window background), picture drawn at top-left.
  QtPictureBox(QWidget* parent, int width, int height, const QImage& picture);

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

  // The persistent image, as it is now.
  const QImage& image() const { return image_; }

  // The colour that fills the image where nothing was drawn.
  QColor background() const;

protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

private:
  void resize_with_image(int width, int height);

  QImage image_;
  MouseMoveHandler mouse_move_;
};

class QtWindow final : public Window {
public:
  void set_title(std::string_view text) override;
  void set_client_size(int width, int height) override;
  PushButton& add_push_button(std::string_view name, std::string_view caption, const Placement& placement) override;
  PictureBox& add_picture_box(std::string_view name, std::string_view picture, const Placement& placement) override;

  // The top-level widget: its client area is the window's.
  QWidget& widget() { return form_; }

private:
  void place(QWidget& control, std::string_view name, const Placement& placement);

  QWidget form_;
  std::map<int, QWidget*> tab_order_;
};

} // namespace glimvane
