#pragma once
// Assets that scripts make (textures, sprites, materials, fonts) belong to the engine, but no
// scene holds them, so nothing would free them when the application ends. The bindings that
// make one hand it to Own; every asset still alive is destroyed when the application quits.

#include "platform/engine/Object.h"

namespace Engine
{

class ScriptAssets
{
public:
    template <class T> static T* Own(T* asset)
    {
        if (asset)
            Add(asset);
        return asset;
    }
    // Destroys every owned asset still alive (also run when the application quits).
    static void ReleaseAll();
    static size_t Count();

private:
    static void Add(Object* asset);
};

} // namespace Engine
