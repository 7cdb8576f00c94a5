/*
 * Registers the asset types and views stored bytes as text, valid until those bytes change.
 */
#include "platform/engine/TextAsset.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Asset)
ENGINE_REGISTER_TYPE(TextAsset)

std::string_view TextAsset::GetText() const
{
    std::string_view text(m_Bytes);
    if (text.size() >= 3 && text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        text.remove_prefix(3);
    return text;
}

} // namespace Engine
