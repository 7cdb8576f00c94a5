#pragma once
// Copies several block-compressed character textures into one 1024 x 1024 atlas of the same
// format, block row by block row: nothing is decoded or re-encoded, so the atlas keeps the GPU
// format and costs one plain copy per source row.
//
// Two layouts exist. `Textures` joins the left half of a first 1024 x 1024 texture with the
// right half of a second one. `DressUp` places five parts, in this order:
//   512 x 1024 at (0, 0), 512 x 512 at (512, 0), 256 x 256 at (512, 512),
//   256 x 256 at (512, 768) and 256 x 512 at (768, 512)
// (x, y in pixels counted in the order of the textures' raw data). The models' texture mapping
// expects exactly these places, so every source must have exactly its slot's size and the
// format of the first source; anything else is an error and no atlas is made.

#include "platform/engine/render/Texture.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Orvia
{

enum class CombineType : uint8_t
{
    Textures = 1,
    DressUp = 2,
};

class TextureCombiner
{
public:
    static constexpr int kAtlasSize = 1024;
    static constexpr int kAtlasBlocks = kAtlasSize / 4;
    static constexpr int kDressUpParts = 5;

    struct Slot
    {
        int width;
        int height;
        int x;
        int y;
    };
    // The place of dress-up texture 0..4 (std::out_of_range otherwise).
    static const Slot& DressUpSlot(int index);

    // Bytes per 4x4 block of a format the atlas can hold; 0 for any other format.
    static int BlockBytes(Engine::TextureFormat format);

    // Fills `atlas` (resized, zeroed) with the combined blocks and `format` with the atlas format.
    // `Textures` reads textures[0] and textures[1]; `DressUp` reads textures[0..4], where a null
    // entry is skipped (its rectangle stays zero) when `allowMissing`, else is an error. The
    // format comes from the first present texture. False with `error` when the inputs do not fit;
    // "Not supported." is the error for a format the atlas cannot hold.
    static bool CombineBlocks(CombineType type, std::span<Engine::Texture* const> textures, bool allowMissing,
                              std::vector<uint8_t>& atlas, Engine::TextureFormat& format, std::string& error);

    // A new uploaded atlas texture without mip levels (the caller owns it), or null with the
    // reason logged ("Not supported." for an unsupported format).
    static Engine::Texture* Combine(CombineType type, std::span<Engine::Texture* const> textures, bool allowMissing);
};

} // namespace Orvia
