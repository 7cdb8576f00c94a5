/*
 * Declares a small by-value container of named shader values, built on private templates that
 * search and update plain vectors.
 */
#pragma once
// Named shader values: textures, colours, floats and vectors. Materials keep one; renderers
// can lay a second over their material's without copying the material.

#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector4.h"

#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class Texture;

class MaterialPropertyBlock
{
public:
    void SetTexture(std::string_view name, Texture* texture);
    // Null when unset (or the texture was destroyed).
    Texture* GetTexture(std::string_view name) const;
    bool HasTexture(std::string_view name) const;
    void SetColor(std::string_view name, Color color);
    Color GetColor(std::string_view name, Color fallback = Color::White()) const;
    bool HasColor(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;
    void SetVector(std::string_view name, Vector4 value);
    Vector4 GetVector(std::string_view name, Vector4 fallback = {}) const;
    bool IsEmpty() const { return m_Textures.empty() && m_Colors.empty() && m_Floats.empty() && m_Vectors.empty(); }
    void Clear();

private:
    // Owns its name, so callers may pass a temporary string_view to the setters.
    template <class T> struct Entry
    {
        std::string name;
        T value;
    };
    // A linear search with exact, case-sensitive comparison. The returned pointer aims into the
    // vector, so it must be used before the next Put or Clear on that list.
    template <class T> static const T* Find(const std::vector<Entry<T>>& list, std::string_view name)
    {
        for (const Entry<T>& e : list)
            if (e.name == name)
                return &e.value;
        return nullptr;
    }
    // Overwrites in place when the name exists, which keeps names unique within a list and entries
    // in the order they were first set.
    template <class T> static void Put(std::vector<Entry<T>>& list, std::string_view name, T value)
    {
        for (Entry<T>& e : list)
            if (e.name == name)
            {
                e.value = value;
                return;
            }
        list.push_back({std::string(name), value});
    }

    // Textures are held through Ref and not as raw pointers, which is how GetTexture can answer
    // null for a destroyed one.
    std::vector<Entry<Ref<Texture>>> m_Textures;
    std::vector<Entry<Color>> m_Colors;
    std::vector<Entry<float>> m_Floats;
    std::vector<Entry<Vector4>> m_Vectors;
};

} // namespace Engine
