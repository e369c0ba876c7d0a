/*
 * Writes a Canvas to disk as an 8-bit RGB PNG through libpng's low-level write calls, and reads a
 * PNG back as packed Colour values through libpng's simplified png_image API, asking it to deliver
 * RGB. Both report failure by returning false and, when an error string is given, filling it with
 * a short reason.
 */
#include "png_file.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {
// Lets unique_ptr own the FILE so that every return from WritePng closes it, including the one
// reached through setjmp; a null handle is skipped.
struct FileCloser {
  void operator()(std::FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

bool WritePng(const std::string& path, Canvas canvas, std::string* error) {
  if (!canvas.Valid()) {
    SetError(error, "empty picture");
    return false;
  }
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) {
    SetError(error, "cannot open " + path);
    return false;
  }
  // With no error callbacks given, libpng's default error handler jumps back to png_jmpbuf, which
  // is why the setjmp below is armed before the first call that can fail.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    SetError(error, "libpng cannot start");
    return false;
  }
  // One packed output row of three bytes per pixel, reused for every row: a 640-wide canvas needs
  // 1920 bytes.
  std::vector<png_byte> row(static_cast<std::size_t>(canvas.width) * 3);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    SetError(error, "libpng failed writing " + path);
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, canvas.width, canvas.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < canvas.height; ++y) {
    const Colour* src = canvas.Row(y);
    for (int x = 0; x < canvas.width; ++x) {
      row[3 * x + 0] = static_cast<png_byte>(RedOf(src[x]));
      row[3 * x + 1] = static_cast<png_byte>(GreenOf(src[x]));
      row[3 * x + 2] = static_cast<png_byte>(BlueOf(src[x]));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool ReadPng(const std::string& path, std::vector<Colour>* pixels, int* width, int* height,
             std::string* error) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) {
    SetError(error, "cannot read " + path);
    return false;
  }
  image.format = PNG_FORMAT_RGB;
  // With the format set to RGB and packed rows, the buffer holds width * height * 3 bytes, so a
  // 640x400 picture takes 768000 and pixel i starts at byte 3 * i.
  std::vector<png_byte> buffer(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, buffer.data(), 0, nullptr)) {
    png_image_free(&image);
    SetError(error, "cannot decode " + path);
    return false;
  }
  *width = static_cast<int>(image.width);
  *height = static_cast<int>(image.height);
  pixels->resize(static_cast<std::size_t>(*width) * *height);
  for (std::size_t i = 0; i < pixels->size(); ++i)
    (*pixels)[i] = Rgb(buffer[3 * i], buffer[3 * i + 1], buffer[3 * i + 2]);
  return true;
}
