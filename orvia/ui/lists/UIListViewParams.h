#pragma once
// The list view's settings beyond its adapter's: its cell templates and, with more than one,
// the fixed size of each changeless template by identifier (made at initialisation).

#include "orvia/ui/lists/UIRecyclableCell.h"
#include "platform/engine/Ref.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Orvia
{

struct UIListViewParams
{
    std::vector<Engine::Ref<UIRecyclableCell>> cellTemplates;
    std::unique_ptr<std::map<std::string, float>> m_CellTemplateSizes;

    // The map's size for `ident`; false with size 0 without a map or an entry.
    bool TryGetCellSize(const std::string& ident, float& size) const
    {
        size = 0;
        if (!m_CellTemplateSizes)
            return false;
        auto it = m_CellTemplateSizes->find(ident);
        if (it == m_CellTemplateSizes->end())
            return false;
        size = it->second;
        return true;
    }
};

} // namespace Orvia
