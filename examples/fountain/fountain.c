/* fountain -- a C host of tarnwick that runs the particle frame loop and
   renders it.

   Every frame of 1/30 s: VBPSysSpawn starts up to 40 particles at the
   nozzle, VBPSysCalc moves them under gravity and swirls them about the
   vertical axis, VBPSysRem frees those whose life is over, VBPSysColor takes
   each particle's colour from a ramp over its age, the colours are packed
   into 0xAARRGGBB words, and VBPSysCreateBB writes the camera-facing quads,
   which a small software rasteriser draws (additive blending) into a PNG
   file per frame.

   Usage: fountain [--frames N] [--size WIDTHxHEIGHT] [--out DIRECTORY]
   Defaults: 120 frames (4 s), 320x240, ./fountain-frames. Writes
   DIRECTORY/frame-0001.png ... and one line per frame on standard output:
     frame <n> live <live particles> quads <quads drawn> pixels <lit pixels> */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

#include "png_frame.h"
#include "raster.h"
#include "tarnwick.h"

enum { POOL_SIZE = 2000, NEW_PER_FRAME = 40 };

static const float frame_time = 1.0f / 30.0f;
static const float life_base = 1.1f, life_spread = 0.3f;
static const float particle_size = 0.06f;

/* The ramp over age: white-blue spray that turns deep blue and fades out.
   Components in the order red, green, blue, alpha. */
static const ColorKey ramp[3] = {
    {{0.80f, 0.90f, 1.00f, 0.70f}, 0.0f},
    {{0.30f, 0.55f, 1.00f, 0.60f}, 0.4f},
    {{0.10f, 0.25f, 0.90f, 0.15f}, 1.0f},
};

/* One colour component of 0..1 as a byte: clamped, rounded to nearest. */
static uint32_t component_byte(float value)
{
    if (!(value > 0.0f))
        return 0; /* also NaN */
    if (value >= 1.0f)
        return 255;
    return (uint32_t)lrintf(value * 255.0f);
}

/* Four floats (red, green, blue, alpha) as the word 0xAARRGGBB. */
static uint32_t pack_argb(const float *rgba)
{
    return component_byte(rgba[3]) << 24 | component_byte(rgba[0]) << 16 |
           component_byte(rgba[1]) << 8 | component_byte(rgba[2]);
}

typedef struct Camera {
    float view[16]; /* row-major world-to-view matrix, row vectors */
    float focal;    /* pixels per unit of x / z and y / z */
    float cx, cy;   /* the screen centre in pixels */
} Camera;

static Vec3 sub(Vec3 a, Vec3 b) { return (Vec3){a.x - b.x, a.y - b.y, a.z - b.z}; }
static float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static Vec3 cross(Vec3 a, Vec3 b)
{
    return (Vec3){a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
static Vec3 normalised(Vec3 a)
{
    const float length = sqrtf(dot(a, a));
    return (Vec3){a.x / length, a.y / length, a.z / length};
}

/* A left-handed look-at camera (x right, y up, z into the screen): the
   columns of the matrix's upper 3 x 3 block are the right, up and viewing
   axes, which is what VBPSysCreateBB takes the quads' axes from. */
static Camera look_at(Vec3 eye, Vec3 target, float vertical_fov, int width, int height)
{
    const Vec3 z = normalised(sub(target, eye));
    const Vec3 x = normalised(cross((Vec3){0, 1, 0}, z));
    const Vec3 y = cross(z, x);
    Camera camera = {
        .view = {x.x, y.x, z.x, 0, x.y, y.y, z.y, 0, x.z, y.z, z.z, 0,
                 -dot(x, eye), -dot(y, eye), -dot(z, eye), 1},
        .focal = (float)height * 0.5f / tanf(vertical_fov * 0.5f),
        .cx = (float)width * 0.5f,
        .cy = (float)height * 0.5f,
    };
    return camera;
}

/* Projects a vertex; returns 0 when it lies behind the near plane. */
static int project(const Camera *camera, const BillboardVertex *vertex, ScreenVertex *out)
{
    const float *m = camera->view;
    const Vec3 p = vertex->position;
    const float vx = p.x * m[0] + p.y * m[4] + p.z * m[8] + m[12];
    const float vy = p.x * m[1] + p.y * m[5] + p.z * m[9] + m[13];
    const float vz = p.x * m[2] + p.y * m[6] + p.z * m[10] + m[14];
    if (!(vz > 0.1f))
        return 0;
    out->x = camera->cx + camera->focal * vx / vz;
    out->y = camera->cy - camera->focal * vy / vz;
    out->u = vertex->texU;
    out->v = vertex->texV;
    out->color = vertex->diffuse;
    return 1;
}

static void draw_quads(Canvas *canvas, const Camera *camera, const BillboardVertex *vertices,
                       int32_t quads)
{
    for (int32_t t = 0; t < 2 * quads; ++t) {
        ScreenVertex s[3];
        if (project(camera, &vertices[3 * t], &s[0]) && project(camera, &vertices[3 * t + 1], &s[1]) &&
            project(camera, &vertices[3 * t + 2], &s[2]))
            canvas_draw_triangle(canvas, &s[0], &s[1], &s[2]);
    }
}

static int parse_args(int argc, char **argv, long *frames, int *width, int *height, const char **out)
{
    for (int i = 1; i < argc; ++i) {
        char *end = NULL;
        if (strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
            *frames = strtol(argv[++i], &end, 10);
            if (*end != '\0' || *frames < 1 || *frames > 100000)
                return 0;
        } else if (strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
            const long w = strtol(argv[++i], &end, 10);
            if (*end != 'x')
                return 0;
            const long h = strtol(end + 1, &end, 10);
            if (*end != '\0' || w < 16 || h < 16 || w > 8192 || h > 8192)
                return 0;
            *width = (int)w;
            *height = (int)h;
        } else if (strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
            *out = argv[++i];
        } else {
            return 0;
        }
    }
    return 1;
}

int main(int argc, char **argv)
{
    long frames = 120;
    int width = 320, height = 240;
    const char *out_dir = "fountain-frames";
    if (!parse_args(argc, argv, &frames, &width, &height, &out_dir)) {
        fprintf(stderr, "usage: fountain [--frames N] [--size WIDTHxHEIGHT] [--out DIRECTORY]\n");
        return 2;
    }
    if (mkdir(out_dir, 0777) != 0 && errno != EEXIST) {
        perror(out_dir);
        return 1;
    }

    static Particle pool[POOL_SIZE]; /* all zero: every slot free */
    static float colors[4 * POOL_SIZE];
    static uint32_t packed[POOL_SIZE];
    static BillboardVertex vertices[6 * POOL_SIZE];

    /* The nozzle at the origin. Spreads are one-sided, so each base is
       minus half its spread to centre the spray. */
    const Vec3 nozzle = {-0.05f, 0.0f, -0.05f}, nozzle_spread = {0.1f, 0.0f, 0.1f};
    const Vec3 velocity = {-1.2f, 5.0f, -1.2f}, velocity_spread = {2.4f, 1.0f, 2.4f};
    const Vec3 swirl = {0.0f, 0.5f, 0.0f}, swirl_spread = {0.0f, 0.5f, 0.0f};
    const Vec3 gravity = {0.0f, -9.8f, 0.0f}, no_angular_acceleration = {0.0f, 0.0f, 0.0f};
    const Camera camera = look_at((Vec3){0.0f, 1.5f, -5.0f}, (Vec3){0.0f, 1.0f, 0.0f},
                                  0.785398f, width, height);

    Canvas canvas;
    uint8_t *image = malloc((size_t)width * (size_t)height * 3);
    if (image == NULL || !canvas_init(&canvas, width, height)) {
        fprintf(stderr, "fountain: out of memory\n");
        return 1;
    }
    printf("fountain: %ld frames of 1/30 s, %dx%d, pool %d, %d new per frame, life %.1f to %.1f s\n",
           frames, width, height, POOL_SIZE, NEW_PER_FRAME, (double)life_base,
           (double)(life_base + life_spread));

    char path[4096];
    for (long frame = 1; frame <= frames; ++frame) {
        VBPSysSpawn(pool, POOL_SIZE, NEW_PER_FRAME, life_base, life_spread, &nozzle, &velocity,
                    &swirl, &nozzle_spread, &velocity_spread, &swirl_spread);
        VBPSysCalc(pool, POOL_SIZE, &gravity, &no_angular_acceleration, frame_time);
        VBPSysRem(pool, POOL_SIZE);
        VBPSysColor(ramp, 2, colors, POOL_SIZE, pool);
        for (int i = 0; i < POOL_SIZE; ++i)
            packed[i] = pack_argb(&colors[4 * i]);
        const int32_t quads =
            VBPSysCreateBB(pool, POOL_SIZE, packed, camera.view, particle_size, vertices);

        int live = 0;
        for (int i = 0; i < POOL_SIZE; ++i)
            live += pool[i].alive == 1;

        canvas_clear(&canvas);
        draw_quads(&canvas, &camera, vertices, quads);
        const long lit = canvas_to_rgb8(&canvas, image);

        snprintf(path, sizeof path, "%s/frame-%04ld.png", out_dir, frame);
        if (!write_png_rgb(path, width, height, image))
            return 1;
        printf("frame %ld live %d quads %d pixels %ld\n", frame, live, (int)quads, lit);
    }
    canvas_free(&canvas);
    free(image);
    return 0;
}
