#pragma once
// The mesh a graphic builds while it is rebuilt: vertices (position in the graphic's own
// space, colour, two UV channels) and triangles. Graphics fill it in their mesh hook; mesh
// modifiers may change it afterwards. Clear keeps the capacity, so rebuilding an unchanged
// graphic allocates nothing.

#include "platform/engine/Color32.h"
#include "platform/engine/Vector3.h"

#include <span>
#include <vector>

namespace Engine
{

class Mesh;

struct UIVertex
{
    Vector3 position;
    Color32 color = Color32(255, 255, 255, 255);
    Vector2 uv0;
    Vector2 uv1;
};

class VertexHelper
{
public:
    void Clear()
    {
        m_Vertices.clear();
        m_Indices.clear();
    }
    int GetCurrentVertCount() const { return int(m_Vertices.size()); }
    int GetCurrentIndexCount() const { return int(m_Indices.size()); }

    // Out-of-range indices read a default vertex and writes are ignored.
    UIVertex GetVertex(int i) const { return i >= 0 && i < GetCurrentVertCount() ? m_Vertices[size_t(i)] : UIVertex(); }
    void PopulateUIVertex(UIVertex& out, int i) const { out = GetVertex(i); }
    void SetUIVertex(const UIVertex& v, int i)
    {
        if (i >= 0 && i < GetCurrentVertCount())
            m_Vertices[size_t(i)] = v;
    }

    void AddVert(Vector3 position, Color32 color, Vector2 uv0, Vector2 uv1 = {})
    {
        m_Vertices.push_back({position, color, uv0, uv1});
    }
    void AddVert(const UIVertex& v) { m_Vertices.push_back(v); }
    void AddTriangle(int a, int b, int c)
    {
        m_Indices.push_back(a);
        m_Indices.push_back(b);
        m_Indices.push_back(c);
    }
    // Four corners in order (two triangles 0-1-2 and 2-3-0).
    void AddUIVertexQuad(std::span<const UIVertex, 4> quad)
    {
        int start = GetCurrentVertCount();
        for (const UIVertex& v : quad)
            AddVert(v);
        AddTriangle(start, start + 1, start + 2);
        AddTriangle(start + 2, start + 3, start);
    }
    // Replaces everything with a vertex stream of quads (four vertices each).
    void AddUIVertexTriangleStream(std::span<const UIVertex> triangles);

    std::vector<UIVertex>& Vertices() { return m_Vertices; }
    const std::vector<UIVertex>& Vertices() const { return m_Vertices; }
    std::vector<int>& Indices() { return m_Indices; }
    const std::vector<int>& Indices() const { return m_Indices; }

    // Copies into a mesh (indices outside the vertices are dropped with their triangle).
    void FillMesh(Mesh& mesh) const;

private:
    std::vector<UIVertex> m_Vertices;
    std::vector<int> m_Indices;
};

} // namespace Engine
