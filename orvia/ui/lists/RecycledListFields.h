#pragma once
// Stored fields that the recycled-cell lists (table view, scroll view), their cells and pools
// share: the list of cell templates, each an object of the same template ("@PATH") or a
// template asset ("&PATH") with the list's cell type on its root, the four paddings, references
// to objects of the template, and the one-word value parsers their own fields use.

#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/StoredFields.h"

#include <initializer_list>
#include <string>
#include <vector>

namespace Orvia
{

class RecycledListFields
{
public:
    using Words = std::vector<std::string>;

    // A field of `View` whose words `parse(view, words)` applies; false gives `expected`.
    template <class View, class F> static void Field(const char* name, const char* expected, F parse)
    {
        Engine::StoredFields::Register(View::StaticType(), name,
                                       [parse, expected](Engine::Component& c, const Words& value, std::string& error) {
                                           if (parse(static_cast<View&>(c), value))
                                               return true;
                                           error = expected;
                                           return false;
                                       });
    }

    static bool OneInt(const Words& v, int& out) { return v.size() == 1 && Engine::StoredFields::ParseInt(v[0], out); }
    static bool OneFloat(const Words& v, float& out)
    {
        return v.size() == 1 && Engine::StoredFields::ParseFloat(v[0], out);
    }
    static bool OneBool(const Words& v, bool& out)
    {
        return v.size() == 1 && Engine::StoredFields::ParseBool(v[0], out);
    }
    // One word: one of `names` (its position is the value) or that number; -1 otherwise.
    static int OneChoice(const Words& v, std::initializer_list<const char*> names)
    {
        std::string word;
        if (!Engine::StoredFields::ParseString(v, word))
            return -1;
        int n = 0;
        for (const char* name : names)
        {
            if (word == name)
                return n;
            ++n;
        }
        int number = -1;
        if (!Engine::StoredFields::ParseInt(word, number) || number < 0 || number >= int(names.size()))
            return -1;
        return number;
    }

    // Each word adds a template through View::AddCellTemplate(Cell*).
    template <class View, class Cell> static void CellList(const char* name)
    {
        Engine::StoredFields::Register(View::StaticType(), name,
                                       [](Engine::Component& c, const Words& value, std::string& error) {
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
                                       [](Engine::Component& c, const Words& value, std::string& error) {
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

    // "@PATH" of an object of the same template with a component C, handed to `set(view, c)`.
    template <class View, class C, class S> static void Reference(const char* name, S set)
    {
        Engine::StoredFields::Register(
            View::StaticType(), name, [set](Engine::Component& c, const Words& value, std::string& error) {
                return Engine::StoredFields::SetReference(
                    c, value,
                    [set](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
                        C* component = target.GetComponent<C>();
                        if (!component)
                        {
                            err = "'" + target.GetName() + "' has no " + C::StaticType().GetName();
                            return false;
                        }
                        set(static_cast<View&>(self), component);
                        return true;
                    },
                    error);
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
            auto* cell =
                static_cast<Cell*>(static_cast<Engine::ObjectTemplate*>(asset)->GetComponent(Cell::StaticType()));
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
            [cellType](Engine::Component& self, Engine::SceneObject& target, std::string& err) {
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
