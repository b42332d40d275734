// glimvane.exe: opens the demo window; closing it ends the program.
#include "frm_glimvane.h"
#include "win32_toolkit.h"

#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int show_command) {
  try {
    glimvane::Win32Window window;
    const glimvane::FrmGlimvane form(window);
    window.show(show_command);
    return window.run_message_loop();
  } catch (...) {
    MessageBoxW(nullptr, L"glimvane cannot open its window.", L"glimvane", MB_OK | MB_ICONERROR);
    return 1;
  }
}
