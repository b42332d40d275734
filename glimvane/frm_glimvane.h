// frmGlimvane: the demo's one window, its controls and their three handlers.
//
// Command1 turns Picture2 into a grey map and scales it into Picture3;
// moving the pointer over Picture3 shows the pixel's components in the
// title; Command2 has no visible effect. Nothing else runs.
#pragma once

#include "toolkit.h"

#include <cstdint>
#include <vector>

namespace glimvane {

class FrmGlimvane {
public:
  // Lays out the controls on window and connects the handlers. window must
  // outlive this object.
  explicit FrmGlimvane(Window& window);

  FrmGlimvane(const FrmGlimvane&) = delete;
  FrmGlimvane& operator=(const FrmGlimvane&) = delete;

private:
  void command1_click();
  void command2_click();
  void picture3_mouse_move(std::int16_t button, std::int16_t shift, float x, float y);
  static void allocate_second_scratch(const std::vector<std::int32_t>& scratch);

  Window& window_;
  PushButton& command1_;
  PictureBox& picture1_;
  PictureBox& picture2_;
  PictureBox& picture3_;
  PushButton& command2_;
};

} // namespace glimvane
