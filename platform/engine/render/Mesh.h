#pragma once
// Triangle geometry: positions, per-vertex colours, two UV channels and triangle indices.
// Attribute arrays shorter than the vertex array read as white / zero. Every change bumps the
// version, which draw caches compare.

#include "platform/engine/Asset.h"
#include "platform/engine/Color32.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Engine
{

class Mesh : public Asset
{
    ENGINE_TYPE(Mesh, Asset, "Mesh")

public:
    Mesh() = default;

    // Drops the triangles always, the vertex data unless keepVertexLayout (then it is emptied
    // too but keeps its capacity: a dynamic mesh refilled each frame allocates nothing).
    void Clear(bool keepVertexLayout = true);

    int GetVertexCount() const { return int(m_Vertices.size()); }
    const std::vector<Vector3>& GetVertices() const { return m_Vertices; }
    const std::vector<Color32>& GetColors32() const { return m_Colors; }
    const std::vector<Vector2>& GetUVs(int channel = 0) const { return channel == 1 ? m_UV1 : m_UV0; }
    const std::vector<int>& GetTriangles() const { return m_Triangles; }

    void SetVertices(std::span<const Vector3> vertices);
    void SetColors(std::span<const Color32> colors);
    void SetColors(std::span<const Color> colors);
    // Channel 0 or 1; others are refused (logged).
    void SetUVs(int channel, std::span<const Vector2> uvs);
    // Indices outside the vertex array are refused (logged) and the triangles left unchanged.
    bool SetTriangles(std::span<const int> triangles);

    // Dynamic meshes are rewritten often; the flag is a hint and changes nothing here.
    void MarkDynamic() { m_Dynamic = true; }
    bool IsDynamic() const { return m_Dynamic; }

    // Axis-aligned bounds of the vertices (zero when empty).
    Vector3 GetBoundsMin() const;
    Vector3 GetBoundsMax() const;
    uint32_t GetVersion() const { return m_Version; }

private:
    std::vector<Vector3> m_Vertices;
    std::vector<Color32> m_Colors;
    std::vector<Vector2> m_UV0;
    std::vector<Vector2> m_UV1;
    std::vector<int> m_Triangles;
    bool m_Dynamic = false;
    uint32_t m_Version = 0;
};

} // namespace Engine
