// Resource numbers of glimvane.exe, shared by the resource scripts and the
// Win32 backend.
#pragma once

#define GLIMVANE_ICON 1
#define GLIMVANE_PICTURE1 101
#define GLIMVANE_PICTURE2 102
