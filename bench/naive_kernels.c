/* The naive scalar yardstick of the kernel benchmarks; see naive_kernels.h. */
#include "naive_kernels.h"

#include <stdlib.h>

/* Scalar loops that fill free particle records, colour particles by age and blend vertex arrays,
   working in double and rounding to float on storing. Only spawning uses the shared generator
   state, so naive_use_lcg has to choose the source before a spawn whose draws should repeat. */
static const float draw_scale = 3.0518509447574615e-05f; /* the float nearest 1/32767 */

/* The C runtime's rand(), or an inline copy of the classic linear
   congruential rand() (state * 214013 + 2531011, bits 16..30), the cheapest
   generator a host would write. */
static int use_lcg = 0;
static unsigned lcg_state = 1;

static double draw(void)
{
    if (use_lcg) {
        lcg_state = lcg_state * 214013u + 2531011u;
        /* From state 1 the next state is 2745024, whose bits 16 to 30 give 41. */
        return (double)((lcg_state >> 16) & 0x7FFF);
    }
    return (double)(rand() % 32768);
}

void naive_use_lcg(int on, unsigned seed)
{
    /* The seed reaches only the inline generator; rand() keeps its own state, seeded through
       srand(). */
    use_lcg = on;
    lcg_state = seed;
}

int naive_spawn(Particle *pool, int count, int max_new, float life_base, float life_spread,
                const Vec3 *base_position, const Vec3 *base_velocity, const Vec3 *base_angular,
                const Vec3 *position_spread, const Vec3 *velocity_spread, const Vec3 *angular_spread)
{
    int i;
    for (i = 0; i < count; i++) {
        Particle *p = &pool[i];
        if (p->alive != 0)
            continue;
        p->alive = 1;
        p->age = 0.0f;
        /* Ten draws a record, in this order; reordering the statements gives the fields different
           numbers. */
        p->lifeSpan = (float)(life_base + life_spread * (draw() * draw_scale));
        p->position.x = (float)(base_position->x + draw() * position_spread->x * draw_scale);
        p->position.y = (float)(base_position->y + draw() * position_spread->y * draw_scale);
        p->position.z = (float)(base_position->z + draw() * position_spread->z * draw_scale);
        p->velocity.x = (float)(base_velocity->x + draw() * velocity_spread->x * draw_scale);
        p->velocity.y = (float)(base_velocity->y + draw() * velocity_spread->y * draw_scale);
        p->velocity.z = (float)(base_velocity->z + draw() * velocity_spread->z * draw_scale);
        p->angularVelocity.x = (float)(base_angular->x + draw() * angular_spread->x * draw_scale);
        p->angularVelocity.y = (float)(base_angular->y + draw() * angular_spread->y * draw_scale);
        p->angularVelocity.z = (float)(base_angular->z + draw() * angular_spread->z * draw_scale);
        /* A max_new of 4 stops after the fourth record filled; zero or less sets no limit. */
        if (max_new > 0 && --max_new == 0)
            break;
    }
    return 0;
}

int naive_color(const ColorKey *keys, int key_count, float *colors, int count, const Particle *pool)
{
    int i, j, c;
    for (i = 0; i < count; i++) {
        double t = pool[i].age, f;
        /* key_count counts segments, so keys holds one entry more. The last segment is also the
           fallback for ages outside the ramp. */
        int seg = key_count > 1 ? key_count - 1 : 0;
        for (j = 0; j < seg; j++)
            if (keys[j].time <= t && t < keys[j + 1].time) {
                seg = j;
                break;
            }
        /* No clamping: with key times 0, 0.6 and 1, age 1.05 gives f = 0.45 / 0.4 = 1.125,
           extrapolating past the last key. */
        f = (t - keys[seg].time) / ((double)keys[seg + 1].time - keys[seg].time);
        for (c = 0; c < 4; c++)
            colors[4 * i + c] = (float)(keys[seg].color[c] +
                                        f * ((double)keys[seg + 1].color[c] - keys[seg].color[c]));
    }
    return 0;
}

int naive_vertmix_array(const BlendVertex *a, double wa, const BlendVertex *b, double wb,
                        BlendVertex *out, int count)
{
    int i, k;
    if (count <= 0)
        return 0;
    for (i = 0; i < count; i++) {
        /* Building the record in a local lets out be the same array as a or b. */
        BlendVertex r;
        for (k = 0; k < 6; k++)
            r.field[k] = (float)(wa * a[i].field[k] + wb * b[i].field[k]);
        /* The carried words come from a unblended, whatever the weights. */
        r.carried[0] = a[i].carried[0];
        r.carried[1] = a[i].carried[1];
        out[i] = r;
    }
    return count;
}
