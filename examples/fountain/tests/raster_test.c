/* Coverage of the billboard rasteriser: each pixel centre inside a quad made
   of two triangles is filled exactly once, also on the shared diagonal and on
   edges that pass through pixel centres; counter-clockwise triangles are
   culled. The vertices give a constant full-strength spot (u = v = 0.5) in
   opaque blue, so a pixel's blue value counts how often it was filled. */
#include <stdio.h>

#include "raster.h"

enum { SIZE = 16 };

static int failures = 0;

static ScreenVertex vertex(float x, float y)
{
    const ScreenVertex v = {x, y, 0.5f, 0.5f, 0xFF0000FFu};
    return v;
}

/* Draws triangles (a, b, c) and (d, e, f) and compares every pixel's fill
   count with expected(x, y): 0, 1, or -1 for "0 or 1" (a centre on the
   quad's outline, which a neighbouring quad may own instead). */
static void check_quad(const char *name, const ScreenVertex *v, int (*expected)(int x, int y))
{
    Canvas canvas;
    if (!canvas_init(&canvas, SIZE, SIZE)) {
        puts("out of memory");
        ++failures;
        return;
    }
    canvas_draw_triangle(&canvas, &v[0], &v[1], &v[2]);
    canvas_draw_triangle(&canvas, &v[3], &v[4], &v[5]);
    int wrong = 0;
    for (int y = 0; y < SIZE; ++y)
        for (int x = 0; x < SIZE; ++x) {
            const float *p = canvas.rgb + (y * SIZE + x) * 3;
            const int want = expected(x, y);
            const int got = (int)(p[2] + 0.5f);
            if (p[0] != 0.0f || p[1] != 0.0f || (want >= 0 ? got != want : got > 1)) {
                if (wrong++ < 3)
                    printf("FAILED %s: pixel (%d, %d) filled %d times, expected %d\n", name, x, y,
                           got, want);
            }
        }
    failures += wrong != 0;
    canvas_free(&canvas);
}

/* Square with corners on the centres (2.5, 2.5) and (10.5, 10.5): the
   half-open ranges [2, 10) in x and y. */
static int in_square(int x, int y) { return x >= 2 && x < 10 && y >= 2 && y < 10; }

/* Diamond around the centre of pixel (8, 8), corner distance 4: inside when
   |dx| + |dy| < 4, on the outline when the sum is 4. */
static int in_diamond(int x, int y)
{
    const int d = (x > 8 ? x - 8 : 8 - x) + (y > 8 ? y - 8 : 8 - y);
    return d < 4 ? 1 : d == 4 ? -1 : 0;
}

static int nowhere(int x, int y) { (void)x; (void)y; return 0; }

int main(void)
{
    /* Split along the diagonal through the centres (k + 0.5, k + 0.5). */
    const ScreenVertex square[6] = {vertex(2.5f, 2.5f), vertex(10.5f, 2.5f), vertex(10.5f, 10.5f),
                                    vertex(2.5f, 2.5f), vertex(10.5f, 10.5f), vertex(2.5f, 10.5f)};
    /* As the billboards are drawn: left, top, bottom; bottom, top, right. */
    const ScreenVertex diamond[6] = {vertex(4.5f, 8.5f), vertex(8.5f, 4.5f), vertex(8.5f, 12.5f),
                                     vertex(8.5f, 12.5f), vertex(8.5f, 4.5f), vertex(12.5f, 8.5f)};
    const ScreenVertex reversed[6] = {square[0], square[2], square[1],
                                      square[3], square[5], square[4]};

    check_quad("square split on its diagonal", square, in_square);
    check_quad("diamond split on its vertical", diamond, in_diamond);
    check_quad("counter-clockwise triangles", reversed, nowhere);

    if (failures == 0)
        puts("raster_test: every pixel filled the expected number of times");
    return failures == 0 ? 0 : 1;
}
