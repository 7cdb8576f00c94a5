#pragma once
// The geometry an effect component (a particle system, a trail) draws: positions in its object's
// own space, a colour and a texture coordinate per vertex, and triangles. The effect fills it;
// the drawing side (EffectGeometry::Attach, set by the rendering library) puts a mesh renderer
// beside every effect that wakes and refills its mesh from the effect in every late update.

#include "platform/engine/Color32.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <vector>

namespace Engine
{

class Component;

struct EffectGeometry
{
    std::vector<Vector3> vertices;
    std::vector<Color32> colors;
    std::vector<Vector2> uvs;
    std::vector<int> triangles;

    // Keeps the capacity: refilling each frame allocates nothing once the effect is at its size.
    void Clear()
    {
        vertices.clear();
        colors.clear();
        uvs.clear();
        triangles.clear();
    }
    // A quad of corners a (uv 0,0), b (0,1), c (1,1), d (1,0).
    void AddQuad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Color32 color)
    {
        int start = int(vertices.size());
        for (Vector3 v : {a, b, c, d})
            vertices.push_back(v);
        for (int i = 0; i < 4; ++i)
            colors.push_back(color);
        for (Vector2 uv : {Vector2(0, 0), Vector2(0, 1), Vector2(1, 1), Vector2(1, 0)})
            uvs.push_back(uv);
        for (int i : {0, 1, 2, 2, 3, 0})
            triangles.push_back(start + i);
    }

    // What draws an effect: called with the effect component when it wakes.
    using Attacher = void (*)(Component& effect);
    static void SetAttacher(Attacher attach) { s_Attach = attach; }
    static void Attach(Component& effect)
    {
        if (s_Attach)
            s_Attach(effect);
    }

private:
    static inline Attacher s_Attach = nullptr;
};

// An effect component that has geometry to draw.
class IEffectGeometrySource
{
public:
    virtual ~IEffectGeometrySource() = default;
    virtual void BuildGeometry(EffectGeometry& out) const = 0;
};

} // namespace Engine
