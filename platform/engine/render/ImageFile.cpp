#include "platform/engine/render/ImageFile.h"

#include "platform/engine/FileRead.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <jpeglib.h>
#include <unistd.h>

namespace Engine
{

namespace
{
size_t s_MaxPixels = size_t(8192) * 8192;

bool CheckSize(uint64_t width, uint64_t height, std::string& error)
{
    if (width == 0 || height == 0)
    {
        error = "image has no pixels";
        return false;
    }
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
    jpeg_error_mgr mgr;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info)
{
    JpegError* err = reinterpret_cast<JpegError*>(info->err);
    (*info->err->format_message)(info, err->message);
    longjmp(err->jump, 1);
}

void JpegSilence(j_common_ptr, int) {}
} // namespace

size_t ImageFile::GetMaxPixels() { return s_MaxPixels; }
void ImageFile::SetMaxPixels(size_t pixels) { s_MaxPixels = pixels; }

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

bool ImageFile::DecodePng(std::span<const uint8_t> bytes, DecodedImage& out, std::string& error)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()))
    {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    if (!CheckSize(image.width, image.height, error))
    {
        png_image_free(&image);
        error = "PNG: " + error;
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<uint8_t> pixels(size_t(image.width) * image.height * 4);
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
    {
        error = std::string("PNG: ") + image.message;
        png_image_free(&image);
        return false;
    }
    out.width = int(image.width);
    out.height = int(image.height);
    out.rgba = std::move(pixels);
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
    info.out_color_space = JCS_EXT_RGBA;
    width = info.image_width;
    height = info.image_height;
    if (width == 0 || height == 0 || uint64_t(width) * height > s_MaxPixels)
        return 2;
    jpeg_start_decompress(&info);
    *pixels = static_cast<uint8_t*>(std::malloc(size_t(width) * height * 4));
    if (!*pixels)
        return 2;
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

bool ImageFile::EncodePng(int width, int height, const uint8_t* rgba, std::vector<uint8_t>& out, std::string& error)
{
    if (width <= 0 || height <= 0 || !rgba)
    {
        error = "PNG: nothing to encode";
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba, 0, nullptr))
    {
        error = std::string("PNG: ") + image.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&image, out.data(), &size, 0, rgba, 0, nullptr))
    {
        error = std::string("PNG: ") + image.message;
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

namespace
{
int JpegEncodeRaw(JpegError& err, jpeg_compress_struct& info, const uint8_t* rgba, int width, int height, int quality,
                  unsigned char** buffer, unsigned long* size)
{
    if (setjmp(err.jump))
        return 1;
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 4;
    info.in_color_space = JCS_EXT_RGBA;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
    {
        JSAMPROW row = const_cast<uint8_t*>(rgba) + size_t(info.next_scanline) * size_t(width) * 4;
        jpeg_write_scanlines(&info, &row, 1);
    }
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
    std::string temp = path + ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file)
        {
            error = "cannot write " + path;
            return false;
        }
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        file.flush();
        if (!file)
        {
            error = "cannot write " + path;
            file.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec)
    {
        std::remove(temp.c_str());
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
