/* png_frame.c -- PNG output through libpng's write API. */
#include "png_frame.h"

#include <png.h>
#include <stdio.h>

/* Each return path closes the file. A failure after the file was opened leaves whatever was
   already written at path. */
int write_png_rgb(const char *path, int width, int height, const uint8_t *rgb)
{
    FILE *file = fopen(path, "wb");
    if (file == NULL) {
        perror(path);
        return 0;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, NULL, NULL, NULL);
    png_infop info = png == NULL ? NULL : png_create_info_struct(png);
    /* No error callbacks are supplied, so a libpng error in a later call jumps back here with a
       non-zero result and the cleanup runs. Testing info first keeps png_jmpbuf away from a null
       png. */
    if (info == NULL || setjmp(png_jmpbuf(png))) {
        fprintf(stderr, "%s: libpng could not write the image\n", path);
        png_destroy_write_struct(&png, info == NULL ? NULL : &info);
        fclose(file);
        return 0;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, (png_uint_32)width, (png_uint_32)height, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < height; ++y)
        png_write_row(png, rgb + (size_t)y * (size_t)width * 3);
    png_write_end(png, NULL);
    png_destroy_write_struct(&png, &info);
    /* Buffered bytes may reach the disk only here, so fclose decides success. */
    return fclose(file) == 0;
}
