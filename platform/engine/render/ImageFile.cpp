/*
 * Turns PNG and JPEG bytes into RGBA pixels and back, and reads and writes whole files. Decode
 * picks a decoder by the leading bytes. Each decoder sets up the library's state, then hands the
 * work to a raw helper that holds the setjmp, so a library error lands in the helper and comes
 * back as a result code. The outer function then releases the library state, builds the message
 * and fills the output only on success. Both decoders share one pixel limit, checked once the
 * header is read and before the pixel buffer is allocated.
 */
#include "platform/engine/render/ImageFile.h"

#include "platform/engine/FileRead.h"
#include "platform/engine/render/PngWriter.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <random>
#include <unistd.h>

namespace Engine
{

namespace
{
// Counted in pixels, not bytes: the default is 67,108,864 pixels, which at 4 bytes each is a 256
// MiB buffer.
size_t s_MaxPixels = size_t(8192) * 8192;

// The parameters are 64-bit so that the product of two 32-bit sides cannot wrap: 70000 x 70000 is
// 4,900,000,000, more than 32 bits hold. With the default limit 8192 x 8192 passes and 8192 x 8193
// is refused.
bool CheckSize(uint64_t width, uint64_t height, std::string& error)
{
    if (width == 0 || height == 0)
    {
        error = "image has no pixels";
        return false;
    }
    // Each side must also fit an int, because DecodedImage stores width and height as int.
    if (width * height > s_MaxPixels || width > 0x7fffffff || height > 0x7fffffff)
    {
        error = "image of " + std::to_string(width) + "x" + std::to_string(height) + " pixels is over the limit of " +
                std::to_string(s_MaxPixels) + " pixels";
        return false;
    }
    return true;
}

// libjpeg reports fatal errors through error_exit; we jump back to the caller's setjmp. Only
// plain C data lives between the setjmp and the longjmp.
struct JpegError
{
    // Has to stay the first member: libjpeg only knows the jpeg_error_mgr, and JpegErrorExit casts
    // that pointer back to the whole JpegError.
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    // The text is formatted before the jump, while the error details are still in the library's
    // struct; the caller reads it from err after the helper returned 1.
    JpegError* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    // libjpeg requires that error_exit does not return, so control leaves through the jump and
    // setjmp yields 1.
    longjmp(err->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}
} // namespace

size_t ImageFile::GetMaxPixels() { return s_MaxPixels; }
void ImageFile::SetMaxPixels(size_t pixels) { s_MaxPixels = pixels; }

// The length is tested before any byte is read, so empty or very short input gives Unknown. Only
// the signature is looked at; a damaged file with a good start still fails later, in its decoder.
ImageFile::Kind ImageFile::Detect(std::span<const uint8_t> bytes)
{
    static const uint8_t png[8] = {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a};
    if (bytes.size() >= 8 && std::memcmp(bytes.data(), png, 8) == 0)
        return Kind::Png;
    if (bytes.size() >= 3 && bytes[0] == 0xff && bytes[1] == 0xd8 && bytes[2] == 0xff)
        return Kind::Jpeg;
    return Kind::Unknown;
}

bool ImageFile::Decode(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error)
{
    switch (Detect(bytes))
    {
    case Kind::Png:
        return DecodePng(bytes, out, error);
    case Kind::Jpeg:
        return DecodeJpeg(bytes, out, error);
    default:
        error = bytes.empty() ? "image data is empty" : "image data is neither PNG nor JPEG";
        return false;
    }
}

namespace
{
// libpng reports errors by longjmp; the handlers keep the message, the reader's bytes come from
// memory. Only trivially destructible locals live in the function that sets the jump.
struct PngSource
{
    const uint8_t* data;
    size_t size;
    // Count of bytes already handed to libpng; it never exceeds size.
    size_t at;
    char message[200];
};

void PngError(png_structp png, png_const_charp text)
{
    auto* src = static_cast<PngSource*>(png_get_error_ptr(png));
    // The text is copied because it need not outlive the jump; one longer than 199 characters is
    // cut to fit with its terminator.
    std::snprintf(src->message, sizeof src->message, "%s", text);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

// Called by libpng whenever it wants exactly `length` more bytes; there is no short read, only
// success or an error.
void PngRead(png_structp png, png_bytep out, size_t length)
{
    auto* src = static_cast<PngSource*>(png_get_io_ptr(png));
    // Comparing with what is left avoids an overflow in at + length. With size 100 and at 90, a
    // request for 20 exceeds the remaining 10 and png_error jumps out, so the memcpy below is not
    // reached.
    if (length > src->size - src->at)
        png_error(png, "the file ends early");
    std::memcpy(out, src->data + src->at, length);
    src->at += length;
}

// 0 on success, 1 on a libpng error (message in src), 2 when the size is refused. `rows` is
// filled once the size is known: `reserve` makes the pixel memory and the row pointers.
int PngDecodeRaw(png_structp png, png_infop info, PngSource& src, png_uint_32& width, png_uint_32& height,
                 png_bytep (*reserve)(void* ctx, png_uint_32 w, png_uint_32 h, png_bytepp* rows), void* ctx)
{
    // Every libpng error raised below, including those from PngRead, resumes here. Width and
    // height are references into the caller's frame, and the pixel memory belongs to the caller
    // too, so nothing is lost by the jump.
    if (setjmp(png_jmpbuf(png)))
        return 1;
    png_set_read_fn(png, &src, &PngRead);
    png_read_info(png, info);
    width = png_get_image_width(png, info);
    height = png_get_image_height(png, info);
    png_bytepp rows = nullptr;
    // The header is known but no pixel has been read, so a refused size costs no pixel memory.
    if (!reserve(ctx, width, height, &rows))
        return 2;
    int colorType = png_get_color_type(png, info);
    // Everything to 8-bit RGBA, with no gamma or colour-space conversion: the stored values are
    // the values shown, whatever the depth.
    png_set_expand(png); // palette to RGB, gray below 8 bits to 8, tRNS to alpha
    if (png_get_bit_depth(png, info) == 16)
        png_set_scale_16(png);
    // Gray files have one colour channel, which is repeated into three so that the row reaches
    // four bytes per pixel once alpha is there.
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Alpha is added only where neither the colour type nor a tRNS chunk brings one, since
    // png_set_expand already turns tRNS into alpha. A plain RGB file gets 3 + 1 channels with
    // alpha 255.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    // Must be asked for before png_read_update_info, which fixes the output layout; png_read_image
    // then runs all passes of an interlaced file over the same rows.
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // The row pointers are spaced width * 4 bytes apart, so a longer row would run into the next
    // one and past the end of the buffer on the last. A width of 100 must give 400 bytes.
    if (png_get_rowbytes(png, info) != size_t(width) * 4)
        png_error(png, "unexpected row layout");
    png_read_image(png, rows);
    // Reads on to the end chunk, so a file cut off right after its pixels is still reported as an
    // error.
    png_read_end(png, nullptr);
    return 0;
}

// Lives in DecodePng's frame, outside the function that is jumped into, so its vectors are
// destroyed normally on every path.
struct PngPixels
{
    std::vector<uint8_t> pixels;
    std::vector<png_bytep> rows;
    std::string error;
};

// Null means the size was refused, with the reason in p->error; PngDecodeRaw turns that into
// result 2. The row pointers point into `pixels`, so that vector must not be resized afterwards.
// At width 100, row 2 starts at byte 800.
png_bytep ReservePng(void* ctx, png_uint_32 w, png_uint_32 h, png_bytepp* rows)
{
    auto* p = static_cast<PngPixels*>(ctx);
    if (!CheckSize(w, h, p->error))
        return nullptr;
    p->pixels.resize(size_t(w) * h * 4);
    p->rows.resize(h);
    for (png_uint_32 y = 0; y < h; ++y)
        p->rows[y] = p->pixels.data() + size_t(y) * w * 4;
    *rows = p->rows.data();
    return p->pixels.data();
}
} // namespace

bool ImageFile::DecodePng(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error)
{
    // Passed to libpng both as the error pointer and as the read pointer, so it must outlive the
    // read struct.
    PngSource src{bytes.data(), bytes.size(), 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, &PngError, &PngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info)
    {
        png_destroy_read_struct(&png, nullptr, nullptr);
        error = "PNG: out of memory";
        return false;
    }
    PngPixels pixels;
    png_uint_32 width = 0, height = 0;
    int result = PngDecodeRaw(png, info, src, width, height, &ReservePng, &pixels);
    // Done before the result is looked at, so success and failure free alike; the message and the
    // pixels live outside libpng and stay readable.
    png_destroy_read_struct(&png, &info, nullptr);
    if (result != 0)
    {
        error = "PNG: " + (result == 2 ? pixels.error : std::string(src.message));
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    // Moved, not copied; on failure `out` has not been touched.
    out.rgba = std::move(pixels.pixels);
    return true;
}

namespace
{
// Runs the libjpeg part in a function with only trivially destructible locals, so the longjmp
// skips no destructor. Returns 0 on success, 1 on a libjpeg error, 2 when the size is refused.
int JpegDecodeRaw(const uint8_t* data, size_t size, JpegError& err, jpeg_decompress_struct& info, uint8_t** pixels,
                  unsigned& width, unsigned& height)
{
    if (setjmp(err.jump))
        return 1;
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Set after jpeg_read_header, which chooses a default output format, and before
    // jpeg_start_decompress, which uses it. This libjpeg-turbo format fills the fourth byte with
    // 255.
    info.out_color_space = JCS_EXT_RGBA;
    width = info.image_width;
    height = info.image_height;
    // Width and height are already stored for the caller, which runs CheckSize on them again to
    // word the refusal.
    if (width == 0 || height == 0 || uint64_t(width) * height > s_MaxPixels)
        return 2;
    jpeg_start_decompress(&info);
    *pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height * 4));
    if (!*pixels)
        return 2;
    // The buffer's address is already in the caller's variable, so if a later line fails and
    // jumps, DecodeJpeg can still free it.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = *pixels + size_t(info.output_scanline) * width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    return 0;
}
} // namespace

bool ImageFile::DecodeJpeg(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error)
{
    if (bytes.empty())
    {
        error = "JPEG: data is empty";
        return false;
    }
    jpeg_decompress_struct info;
    JpegError err;
    err.message[0] = 0;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    err.mgr.emit_message = JpegSilence;
    jpeg_create_decompress(&info);
    uint8_t* pixels = nullptr;
    unsigned width = 0, height = 0;
    int result = JpegDecodeRaw(bytes.data(), bytes.size(), err, info, &pixels, width, height);
    jpeg_destroy_decompress(&info);
    if (result != 0)
    {
        std::free(pixels);
        if (result == 1)
            error = std::string("JPEG: ") + err.message;
        else
        {
            CheckSize(width, height, error);
            error = "JPEG: " + error;
        }
        return false;
    }
    // A truncated file decodes with a warning and grey rows at the end: treat it as an error.
    if (err.mgr.num_warnings > 0)
    {
        std::free(pixels);
        error = "JPEG: data is truncated or corrupt";
        return false;
    }
    out.width = int(width);
    out.height = int(height);
    out.rgba.assign(pixels, pixels + size_t(width) * height * 4);
    std::free(pixels);
    return true;
}

bool ImageFile::EncodePng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string& error,
                          int level)
{
    if (width <= 0 || height <= 0 || !rgba)
    {
        error = "PNG: nothing to encode";
        return false;
    }
    PngWriter writer(level);
    // The fourth argument is the distance between rows in bytes; rows are packed without padding,
    // so width 100 gives 400.
    return writer.Encode(width, height, rgba, std::ptrdiff_t(width) * 4, out, error);
}

namespace
{
int JpegEncodeRaw(JpegError& err, jpeg_compress_struct& info, const uint8_t* rgba, int width, int height, int quality,
                  unsigned char** buffer, unsigned long* size)
{
    if (setjmp(err.jump))
        return 1;
    // The buffer pointer comes in null, which makes libjpeg allocate the memory itself.
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    // Reads in_color_space, so the input fields come first; it also resets the quantization
    // tables, so the quality has to follow it.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        // libjpeg's row type is not const, but compression only reads the row.
        JSAMPROW row = const_cast<uint8_t*>(rgba) + size_t(info.next_scanline) * size_t(width) * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
    // Flushes the last bytes and stores the final buffer address and length, so the output is
    // complete only after this call.
    jpeg_finish_compress(&info);
    return 0;
}
} // namespace

bool ImageFile::EncodeJpeg(int width, int height, const uint8_t* rgba, int quality, std::vector<uint8_t>& out,
                           std::string& error)
{
    if (width <= 0 || height <= 0 || !rgba)
    {
        error = "JPEG: nothing to encode";
        return false;
    }
    quality = quality < 1 ? 1 : (quality > 100 ? 100 : quality);
    jpeg_compress_struct info;
    JpegError err;
    err.message[0] = 0;
    info.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = JpegErrorExit;
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    int result = JpegEncodeRaw(err, info, rgba, width, height, quality, &buffer, &size);
    jpeg_destroy_compress(&info);
    if (result != 0)
    {
        std::free(buffer);
        error = std::string("JPEG: ") + err.message;
        return false;
    }
    out.assign(buffer, buffer + size);
    std::free(buffer);
    return true;
}

bool ImageFile::WriteFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string& error)
{
    // A fresh temporary name, made new and never through a link planted under it.
    static std::mt19937_64 s_Random{std::random_device{}()};
    // The process id keeps processes apart and the random number keeps calls apart. Extending
    // `path` itself keeps both names in one folder, so the rename stays on one file system and can
    // replace the target in a single step.
    std::string temp = path + ".tmp" + std::to_string(::getpid()) + "-" + std::to_string(s_Random() % 1000000007);
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0)
    {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!WriteAllToFd(fd, bytes))
    {
        // The message is built before close and unlink, which may overwrite errno.
        error = "cannot write " + path + ": " + std::strerror(errno);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    ::close(fd);
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
    {
        ::unlink(temp.c_str());
        error = "cannot write " + path + ": " + ec.message();
        return false;
    }
    return true;
}

bool ImageFile::ReadFile(const std::string& path, std::vector<uint8_t>& out, std::string& error)
{
    out.clear();
    return ReadWholeFile(path, out, kMaxFileBytes, error) == FileReadStatus::Ok;
}

} // namespace Engine
