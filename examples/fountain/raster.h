/* raster.h -- a small software rasteriser for particle billboards.

   Triangles are filled with additive blending into a floating-point RGB
   canvas; each fragment adds the vertex colour times its alpha times a round
   soft spot over the texture coordinates. Only triangles that wind clockwise
   on screen are drawn (counter-clockwise ones are culled, as a fixed-function
   renderer does by default). Pixel centres lie at (x + 0.5, y + 0.5); a
   centre on an edge belongs to the triangle for which that edge is a top or
   left edge, so the two triangles of a quad never both cover one pixel. */
#ifndef FOUNTAIN_RASTER_H
#define FOUNTAIN_RASTER_H

#include <stdint.h>

typedef struct Canvas {
    int width, height;
    float *rgb; /* width * height * 3 floats, row 0 at the top */
} Canvas;

/* A projected vertex: screen position in pixels (y downwards), texture
   coordinates, and the packed colour word 0xAARRGGBB. */
typedef struct ScreenVertex {
    float x, y;
    float u, v;
    uint32_t color;
} ScreenVertex;

int canvas_init(Canvas *canvas, int width, int height); /* 0 when out of memory */
void canvas_clear(Canvas *canvas);
void canvas_free(Canvas *canvas);

/* Adds one triangle; the colour is taken from the first vertex. */
void canvas_draw_triangle(Canvas *canvas, const ScreenVertex *a, const ScreenVertex *b,
                          const ScreenVertex *c);

/* Converts the canvas to 8-bit RGB (clamped, rounded) into out (width *
   height * 3 bytes) and returns the number of pixels that are not black. */
long canvas_to_rgb8(const Canvas *canvas, uint8_t *out);

#endif
