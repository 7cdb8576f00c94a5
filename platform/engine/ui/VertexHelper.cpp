/*
 * Fills a vertex helper from a plain triangle list and copies its contents into a Mesh.
 */
#include "platform/engine/ui/VertexHelper.h"

#include "platform/engine/render/Mesh.h"

namespace Engine
{

// The span must not view this helper's own vertices, since they are cleared before it is read.
void VertexHelper::AddUIVertexTriangleStream(std::span<const UIVertex> triangles)
{
    Clear();
    for (const UIVertex& v : triangles)
        AddVert(v);
    // Each three vertices form a triangle. Seven give 0-1-2 and 3-4-5; the seventh stays as an
    // unused vertex.
    for (int i = 0; i + 2 < int(triangles.size()); i += 3)
        AddTriangle(i, i + 1, i + 2);
}

void VertexHelper::FillMesh(Mesh& mesh) const
{
    std::vector<Vector3> positions(m_Vertices.size());
    std::vector<Color32> colors(m_Vertices.size());
    std::vector<Vector2> uv0(m_Vertices.size()), uv1(m_Vertices.size());
    for (size_t i = 0; i < m_Vertices.size(); ++i)
    {
        positions[i] = m_Vertices[i].position;
        colors[i] = m_Vertices[i].color;
        uv0[i] = m_Vertices[i].uv0;
        uv1[i] = m_Vertices[i].uv1;
    }
    std::vector<int> indices;
    indices.reserve(m_Indices.size());
    for (size_t i = 0; i + 2 < m_Indices.size(); i += 3)
    {
        int a = m_Indices[i], b = m_Indices[i + 1], c = m_Indices[i + 2];
        int n = int(m_Vertices.size());
        // One bad index drops its whole triangle, so the rest keep their grouping in threes.
        if (a >= 0 && b >= 0 && c >= 0 && a < n && b < n && c < n)
            indices.insert(indices.end(), {a, b, c});
    }
    mesh.Clear();
    mesh.SetVertices(positions);
    mesh.SetColors(colors);
    mesh.SetUVs(0, uv0);
    mesh.SetUVs(1, uv1);
    mesh.SetTriangles(indices);
}

} // namespace Engine
