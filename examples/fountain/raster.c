/* raster.c -- edge-function triangle filling with additive blending. */
#include "raster.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

int canvas_init(Canvas *canvas, int width, int height)
{
    canvas->width = width;
    canvas->height = height;
    canvas->rgb = calloc((size_t)width * (size_t)height * 3, sizeof(float));
    return canvas->rgb != NULL;
}

void canvas_clear(Canvas *canvas)
{
    memset(canvas->rgb, 0, (size_t)canvas->width * (size_t)canvas->height * 3 * sizeof(float));
}

void canvas_free(Canvas *canvas)
{
    free(canvas->rgb);
    canvas->rgb = NULL;
}

static float edge_from(const ScreenVertex *a, const ScreenVertex *b, float px, float py)
{
    return (b->x - a->x) * (py - a->y) - (b->y - a->y) * (px - a->x);
}

/* Twice the signed area of (a, b, p); positive when p lies to the right of
   a->b on a y-down screen, that is inside a clockwise triangle. Always
   evaluated from the same end of the edge, so that a->b and b->a give
   exactly opposite values and a pixel on a shared edge is decided once. */
static float edge(const ScreenVertex *a, const ScreenVertex *b, float px, float py)
{
    if (a->y < b->y || (a->y == b->y && a->x < b->x))
        return edge_from(a, b, px, py);
    return -edge_from(b, a, px, py);
}

/* Top edge (horizontal, running right) or left edge (running up) of a
   clockwise triangle on a y-down screen. */
static int top_left(const ScreenVertex *a, const ScreenVertex *b)
{
    const float dx = b->x - a->x, dy = b->y - a->y;
    return (dy == 0.0f && dx > 0.0f) || dy < 0.0f;
}

static int inside(float w, int owns_edge)
{
    return w > 0.0f || (w == 0.0f && owns_edge);
}

static int clamp_int(float value, int low, int high)
{
    if (!(value > (float)low))
        return low;
    if (value > (float)high)
        return high;
    return (int)value;
}

void canvas_draw_triangle(Canvas *canvas, const ScreenVertex *a, const ScreenVertex *b,
                          const ScreenVertex *c)
{
    const float area = edge(a, b, c->x, c->y);
    if (!(area > 0.0f))
        return; /* counter-clockwise, degenerate or not finite: culled */

    const uint32_t word = a->color;
    const float alpha = (float)(word >> 24) / 255.0f;
    const float red = (float)((word >> 16) & 0xFFu) / 255.0f * alpha;
    const float green = (float)((word >> 8) & 0xFFu) / 255.0f * alpha;
    const float blue = (float)(word & 0xFFu) / 255.0f * alpha;
    const int own_ab = top_left(a, b), own_bc = top_left(b, c), own_ca = top_left(c, a);

    const int x0 = clamp_int(floorf(fminf(a->x, fminf(b->x, c->x))), 0, canvas->width - 1);
    const int x1 = clamp_int(ceilf(fmaxf(a->x, fmaxf(b->x, c->x))), 0, canvas->width - 1);
    const int y0 = clamp_int(floorf(fminf(a->y, fminf(b->y, c->y))), 0, canvas->height - 1);
    const int y1 = clamp_int(ceilf(fmaxf(a->y, fmaxf(b->y, c->y))), 0, canvas->height - 1);

    for (int y = y0; y <= y1; ++y) {
        const float py = (float)y + 0.5f;
        for (int x = x0; x <= x1; ++x) {
            const float px = (float)x + 0.5f;
            const float wa = edge(b, c, px, py), wb = edge(c, a, px, py), wc = edge(a, b, px, py);
            if (!inside(wa, own_bc) || !inside(wb, own_ca) || !inside(wc, own_ab))
                continue;
            const float u = (wa * a->u + wb * b->u + wc * c->u) / area;
            const float v = (wa * a->v + wb * b->v + wc * c->v) / area;
            /* A round spot: 1 at the texture centre, 0 from radius 0.5 on. */
            const float d2 = ((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 4.0f;
            if (!(d2 < 1.0f))
                continue;
            const float spot = (1.0f - d2) * (1.0f - d2);
            float *pixel = canvas->rgb + ((size_t)y * (size_t)canvas->width + (size_t)x) * 3;
            pixel[0] += red * spot;
            pixel[1] += green * spot;
            pixel[2] += blue * spot;
        }
    }
}

static uint8_t to_byte(float value)
{
    if (!(value > 0.0f))
        return 0;
    if (value >= 1.0f)
        return 255;
    return (uint8_t)lrintf(value * 255.0f);
}

long canvas_to_rgb8(const Canvas *canvas, uint8_t *out)
{
    const size_t pixels = (size_t)canvas->width * (size_t)canvas->height;
    long lit = 0;
    for (size_t i = 0; i < pixels; ++i) {
        out[3 * i] = to_byte(canvas->rgb[3 * i]);
        out[3 * i + 1] = to_byte(canvas->rgb[3 * i + 1]);
        out[3 * i + 2] = to_byte(canvas->rgb[3 * i + 2]);
        lit += (out[3 * i] | out[3 * i + 1] | out[3 * i + 2]) != 0;
    }
    return lit;
}
