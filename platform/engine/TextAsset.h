#pragma once
// The bytes of a text or binary file loaded as an asset (boot scripts are .lua.bytes).

#include "platform/engine/Asset.h"

#include <string>
#include <string_view>
#include <utility>

namespace Engine
{

class TextAsset : public Asset
{
    ENGINE_TYPE(TextAsset, Asset, "TextAsset")

public:
    TextAsset() = default;
    TextAsset(std::string name, std::string bytes) : m_Bytes(std::move(bytes)) { SetName(std::move(name)); }

    const std::string& GetBytes() const { return m_Bytes; }
    // The bytes as text; a leading UTF-8 byte-order mark is left out.
    std::string_view GetText() const;
    void SetBytes(std::string bytes) { m_Bytes = std::move(bytes); }

private:
    std::string m_Bytes;
};

} // namespace Engine
