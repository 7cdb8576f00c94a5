/*
 * Holds copies of the geometry passed in and raises the version on each accepted change, so a
 * cache can tell that its data is old. Vertices go in before triangles, because SetTriangles
 * checks indices against the vertex count of that moment. Bounds are not stored: each call walks
 * all vertices.
 */
#include "platform/engine/render/Mesh.h"

#include "platform/engine/Log.h"

namespace Engine
{

ENGINE_REGISTER_TYPE(Mesh)

void Mesh::Clear(bool keepVertexLayout)
{
    m_Triangles.clear();
    m_Vertices.clear();
    m_Colors.clear();
    m_UV0.clear();
    m_UV1.clear();
    // clear() leaves the capacity in place; shrink_to_fit asks for the memory to be given back.
    if (!keepVertexLayout)
    {
        m_Vertices.shrink_to_fit();
        m_Colors.shrink_to_fit();
        m_UV0.shrink_to_fit();
        m_UV1.shrink_to_fit();
        m_Triangles.shrink_to_fit();
    }
    ++m_Version;
}

void Mesh::SetVertices(std::span<const Vector3> vertices)
{
    m_Vertices.assign(vertices.begin(), vertices.end());
    ++m_Version;
}

void Mesh::SetColors(std::span<const Color32> colors)
{
    m_Colors.assign(colors.begin(), colors.end());
    ++m_Version;
}

void Mesh::SetColors(std::span<const Color> colors)
{
    m_Colors.resize(colors.size());
    for (size_t i = 0; i < colors.size(); ++i)
        m_Colors[i] = Color32(colors[i]);
    ++m_Version;
}

void Mesh::SetUVs(int channel, std::span<const Vector2> uvs)
{
    // A refused channel returns before the version is raised, so caches stay valid.
    if (channel != 0 && channel != 1)
    {
        Log::Error("Mesh.SetUVs: channel " + std::to_string(channel) + " is not 0 or 1");
        return;
    }
    (channel == 0 ? m_UV0 : m_UV1).assign(uvs.begin(), uvs.end());
    ++m_Version;
}

bool Mesh::SetTriangles(std::span<const int> triangles)
{
    if (triangles.size() % 3 != 0)
    {
        Log::Error("Mesh.SetTriangles: the index count " + std::to_string(triangles.size()) +
                   " is not a multiple of 3");
        return false;
    }
    // All indices are checked before any is stored. With 4 vertices 0 to 3 pass, and a 4 or a -1
    // refuses the whole list.
    for (int index : triangles)
        if (index < 0 || index >= int(m_Vertices.size()))
        {
            Log::Error("Mesh.SetTriangles: index " + std::to_string(index) + " is outside the " +
                       std::to_string(m_Vertices.size()) + " vertices");
            return false;
        }
    m_Triangles.assign(triangles.begin(), triangles.end());
    ++m_Version;
    return true;
}

Vector3 Mesh::GetBoundsMin() const
{
    if (m_Vertices.empty())
        return {};
    // Starts from a real vertex, not zero, or the origin would be pulled into the bounds of a mesh
    // that lies away from it.
    Vector3 r = m_Vertices[0];
    for (const Vector3& v : m_Vertices)
        r = Vector3::Min(r, v);
    return r;
}

Vector3 Mesh::GetBoundsMax() const
{
    if (m_Vertices.empty())
        return {};
    Vector3 r = m_Vertices[0];
    for (const Vector3& v : m_Vertices)
        r = Vector3::Max(r, v);
    return r;
}

} // namespace Engine
