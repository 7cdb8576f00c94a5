#pragma once
// The nine-slice border of a picture packed as a sprite travels inside the picture: a PNG text
// chunk (tEXt) with the keyword "sprite:border" and the value "LEFT BOTTOM RIGHT TOP", whole
// pixels, as Sprite::Create takes them. ImageMagick writes one with
// `-set sprite:border "24 24 24 24"`. A picture without the chunk has no border. The packer reads
// it to refuse a bad value at pack time; the sprite loader reads it again when the sprite loads.

#include "platform/engine/Vector4.h"

#include <cstdint>
#include <span>
#include <string>

namespace Orvia
{

class SpriteBorder
{
public:
    static constexpr const char* kKeyword = "sprite:border";

    // False with `error` set when the file is a PNG whose border chunk does not read as four whole
    // numbers from 0 whose left + right fit the picture's width and bottom + top its height.
    // Other files (JPEG, damaged data: the image decoder reports those) give no border.
    static bool Read(std::span<const uint8_t> png, Engine::Vector4& border, std::string& error);
};

} // namespace Orvia
