/*
 * Builds a texture atlas by copying compressed blocks from several sources into one zeroed buffer.
 * Combine is the outer step: it calls CombineBlocks, logs a failure, and otherwise creates and
 * uploads the texture. CombineBlocks settles the format from the first present source, checks each
 * source against its expected size, and only then lets CopyRows move data. CopyRows does no bounds
 * checks itself, so it depends on those checks having passed.
 */
#include "orvia/character/TextureCombiner.h"

#include "platform/engine/Log.h"

#include <array>
#include <cstring>

namespace Orvia
{
namespace
{
using Engine::Texture;
using Engine::TextureFormat;

// The five rectangles tile the 1024 x 1024 atlas without gap or overlap: the first fills the left
// half, the others share the right half. All values are multiples of 4, which the division into
// blocks relies on.
constexpr std::array<TextureCombiner::Slot, TextureCombiner::kDressUpParts> kDressUpSlots = {{
    {512, 1024, 0, 0},
    {512, 512, 512, 0},
    {256, 256, 512, 512},
    {256, 256, 512, 768},
    {256, 512, 768, 512},
}};

// Messages count textures from 1, so index 0 is reported as "texture 1".
std::string Describe(const Texture& t, int index)
{
    return "texture " + std::to_string(index + 1) + " ('" + t.GetName() + "', " + std::to_string(t.GetWidth()) + " x " +
           std::to_string(t.GetHeight()) + ")";
}

// Checks that a source has exactly the expected size and format and carries its first mip
// level in full, so that every row copy below stays inside its data.
bool CheckSource(const Texture& t, int index, int width, int height, TextureFormat format, std::string& error)
{
    if (t.GetFormat() != format)
    {
        error = Describe(t, index) + " has another format than the first texture";
        return false;
    }
    if (t.GetWidth() != width || t.GetHeight() != height)
    {
        error = Describe(t, index) + " must be " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    // Only a shortage is refused; extra bytes, such as further mip levels after the first, are
    // allowed and never read.
    if (t.GetRawData().size() < Texture::RawSize(width, height, format))
    {
        error = Describe(t, index) + " holds less data than its size needs";
        return false;
    }
    return true;
}

// Copies `rows` block rows of `rowBlocks` blocks, starting at source block column `srcCol` of
// a source `srcRowBlocks` wide, to atlas block (destCol, destRow).
void CopyRows(std::span<const uint8_t> src, int srcRowBlocks, int srcCol, int rowBlocks, int rows, uint8_t* atlas,
              int destCol, int destRow, int blockBytes)
{
    // The strides differ because a source can be narrower than the atlas. With 16-byte blocks, a
    // 256-pixel-wide part has 64 blocks and a stride of 1024 bytes, while an atlas row takes 4096.
    const size_t srcStride = size_t(srcRowBlocks) * size_t(blockBytes);
    const size_t destStride = size_t(TextureCombiner::kAtlasBlocks) * size_t(blockBytes);
    const size_t rowBytes = size_t(rowBlocks) * size_t(blockBytes);
    for (int r = 0; r < rows; ++r)
        std::memcpy(atlas + size_t(destRow + r) * destStride + size_t(destCol) * size_t(blockBytes),
                    src.data() + size_t(r) * srcStride + size_t(srcCol) * size_t(blockBytes), rowBytes);
}

} // namespace

// A negative index turns into a huge size_t, so at() throws for it as well.
const TextureCombiner::Slot& TextureCombiner::DressUpSlot(int index) { return kDressUpSlots.at(size_t(index)); }

int TextureCombiner::BlockBytes(TextureFormat format)
{
    // Every block-compressed format the character textures ship in; ETC2 with 1-bit alpha is
    // not one of them.
    if (!Texture::IsCompressed(format) || format == TextureFormat::ETC2_RGBA1)
        return 0;
    return Texture::BytesPerUnit(format);
}

bool TextureCombiner::CombineBlocks(CombineType type, std::span<Texture* const> textures, bool allowMissing,
                                    std::vector<uint8_t>& atlas, TextureFormat& format, std::string& error)
{
    // The enum has a fixed uint8_t base, so a cast number can hold a value that is neither layout.
    if (type != CombineType::Textures && type != CombineType::DressUp)
    {
        error = "unknown combine type " + std::to_string(int(type));
        return false;
    }
    const size_t needed = type == CombineType::Textures ? 2 : size_t(kDressUpParts);
    // Null entries are tolerated for DressUp only; the Textures layout needs both sources whatever
    // allowMissing says.
    const bool skipMissing = allowMissing && type == CombineType::DressUp;
    // Entries beyond the needed count are ignored.
    if (textures.size() < needed)
    {
        error = std::to_string(needed) + " textures are needed, not " + std::to_string(textures.size());
        return false;
    }
    const Texture* first = nullptr;
    for (size_t i = 0; i < needed; ++i)
    {
        if (!textures[i] && !skipMissing)
        {
            error = "texture " + std::to_string(i + 1) + " is missing";
            return false;
        }
        // Leading nulls are passed over, so with parts 1 and 2 absent, part 3 sets the format.
        if (!first)
            first = textures[i];
    }
    // Reached only when missing parts are allowed and all five are null.
    if (!first)
    {
        error = "no texture to combine";
        return false;
    }
    const int b = BlockBytes(first->GetFormat());
    if (b == 0)
    {
        // Combine compares against this exact text to choose the log level, so both places must
        // change together.
        error = "Not supported.";
        return false;
    }
    // Set before the size checks, so after a false return format may already have changed while
    // atlas is still untouched.
    format = first->GetFormat();

    // Everything is checked before the first byte is copied, so a failure leaves no atlas.
    if (type == CombineType::Textures)
    {
        for (int i = 0; i < 2; ++i)
            if (!CheckSource(*textures[size_t(i)], i, kAtlasSize, kAtlasSize, format, error))
                return false;
    }
    else
    {
        for (int i = 0; i < kDressUpParts; ++i)
            if (textures[size_t(i)] && !CheckSource(*textures[size_t(i)], i, kDressUpSlots[size_t(i)].width,
                                                    kDressUpSlots[size_t(i)].height, format, error))
                return false;
    }

    // Zeroing is what leaves a skipped part's rectangle empty. For 16-byte blocks the buffer is 16
    // * 256 * 256 = 1048576 bytes.
    atlas.assign(size_t(b) * size_t(kAtlasBlocks) * size_t(kAtlasBlocks), 0);
    if (type == CombineType::Textures)
    {
        // Half is 128 block columns. Both copies keep their source column: 0 to 127 come from the
        // first texture, 128 to 255 from the second.
        const int half = kAtlasBlocks / 2;
        CopyRows(textures[0]->GetRawData(), kAtlasBlocks, 0, half, kAtlasBlocks, atlas.data(), 0, 0, b);
        CopyRows(textures[1]->GetRawData(), kAtlasBlocks, half, half, kAtlasBlocks, atlas.data(), half, 0, b);
        return true;
    }
    for (int i = 0; i < kDressUpParts; ++i)
    {
        const Texture* t = textures[size_t(i)];
        if (!t)
            continue;
        const Slot& s = kDressUpSlots[size_t(i)];
        // Pixels become blocks by dividing by 4. The last part, 256 x 512 at (768, 512), is copied
        // as 128 rows of 64 blocks starting at block column 192, row 128.
        CopyRows(t->GetRawData(), s.width / 4, 0, s.width / 4, s.height / 4, atlas.data(), s.x / 4, s.y / 4, b);
    }
    return true;
}

Texture* TextureCombiner::Combine(CombineType type, std::span<Texture* const> textures, bool allowMissing)
{
    std::vector<uint8_t> blocks;
    TextureFormat format = TextureFormat::RGBA32;
    std::string error;
    if (!CombineBlocks(type, textures, allowMissing, blocks, format, error))
    {
        // An unsupported format is logged as a warning, every other failure as an error with a
        // prefix.
        if (error == "Not supported.")
            Engine::Log::Warning(error);
        else
            Engine::Log::Error("Character texture combining: " + error);
        return nullptr;
    }
    auto* atlas = Engine::Object::Create<Texture>(kAtlasSize, kAtlasSize, format, false);
    atlas->SetName("CombinedAtlas");
    atlas->SetRawData(blocks);
    atlas->Upload();
    return atlas;
}

} // namespace Orvia
