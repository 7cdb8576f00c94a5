#pragma once
// Stored fields that the recycled-cell lists (table view, scroll view) share: the list of cell
// templates, each an object of the same template ("@PATH") or a template asset ("&PATH") with
// the list's cell type on its root, and the four paddings.

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"

#include <string>
#include <vector>

namespace Orvia
{

class RecycledListFields
{
public:
    using Words = std::vector<std::string>;

    // Each word adds a template through View::AddCellTemplate(Cell*).
    template <class View, class Cell> static void CellList(const char* name)
    {
        Engine::StoredFields::Register(View::StaticType(), name,
                                       [](Engine::Component& c, const Words& value, std::string& error)
                                       {
                                           for (const std::string& word : value)
                                               if (!AddOne<View, Cell>(c, word, error))
                                                   return false;
                                           return true;
                                       });
    }

    // "L R T B", whole numbers, through View::SetPadding.
    template <class View> static void Padding(const char* name)
    {
        Engine::StoredFields::Register(View::StaticType(), name,
                                       [](Engine::Component& c, const Words& value, std::string& error)
                                       {
                                           int p[4] = {};
                                           bool ok = value.size() == 4;
                                           for (size_t i = 0; ok && i < 4; ++i)
                                               ok = Engine::StoredFields::ParseInt(value[i], p[i]);
                                           if (!ok)
                                           {
                                               error = "expected four whole numbers: left right top bottom";
                                               return false;
                                           }
                                           static_cast<View&>(c).SetPadding(p[0], p[1], p[2], p[3]);
                                           return true;
                                       });
    }

private:
    template <class View, class Cell>
    static bool AddOne(Engine::Component& c, const std::string& word, std::string& error)
    {
        const std::string cellType = Cell::StaticType().GetName();
        if (!word.empty() && word[0] == '&')
        {
            Engine::Asset* asset = nullptr;
            if (!Engine::StoredFields::ParseAsset({word}, Engine::ObjectTemplate::StaticType(), asset, error))
                return false;
            auto* cell = static_cast<Cell*>(
                static_cast<Engine::ObjectTemplate*>(asset)->GetComponent(Cell::StaticType()));
            if (!cell)
            {
                error = "the template " + word.substr(1) + " has no " + cellType + " on its root";
                return false;
            }
            static_cast<View&>(c).AddCellTemplate(cell);
            return true;
        }
        return Engine::StoredFields::SetReference(
            c, {word},
            [cellType](Engine::Component& self, Engine::SceneObject& target, std::string& err)
            {
                auto* cell = target.GetComponent<Cell>();
                if (!cell)
                {
                    err = "'" + target.GetName() + "' has no " + cellType;
                    return false;
                }
                static_cast<View&>(self).AddCellTemplate(cell);
                return true;
            },
            error);
    }
};

} // namespace Orvia
