/* png_frame.h -- writes one 8-bit RGB image as a PNG file with libpng. */
#ifndef FOUNTAIN_PNG_FRAME_H
#define FOUNTAIN_PNG_FRAME_H

#include <stdint.h>

/* Writes width x height pixels of rgb (3 bytes each, rows top to bottom) to
   path. Returns 1 on success, 0 on any failure (with a message on stderr). */
int write_png_rgb(const char *path, int width, int height, const uint8_t *rgb);

#endif
