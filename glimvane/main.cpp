// glimvane: opens the demo window; closing it ends the program.
#include "frm_glimvane.h"
#include "qt_toolkit.h"

#include <QApplication>

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  glimvane::QtWindow window;
  const glimvane::FrmGlimvane form(window);
  window.widget().show();
  return QApplication::exec();
}
