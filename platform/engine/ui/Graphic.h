#pragma once
// The base of everything drawn on a canvas. A graphic has a colour, a material (the default UI
// material, shader "UI/Default", when none is set), a main texture and a hit-target flag. Its
// mesh is built in its mesh hook (OnPopulateMesh) into a VertexHelper, in its own rectangle's
// space, then passed to mesh modifiers on its object; it is rebuilt in the canvas's graphic
// stage after SetVerticesDirty (any change of size, colour, sprite, text...) and kept until
// then. A rectangle that is not finite or has a negative size draws nothing (logged once).

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Delegate.h"
#include "platform/engine/Rect.h"
#include "platform/engine/render/BlendMode.h"
#include "platform/engine/render/Material.h"
#include "platform/engine/render/Mesh.h"
#include "platform/engine/render/ScreenEffects.h"
#include "platform/engine/render/Texture.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"
#include "platform/engine/ui/VertexHelper.h"

namespace Engine
{

class Camera;
class Canvas;
class RectangleTransform;

class Graphic : public Component, public ICanvasElement
{
    ENGINE_TYPE(Graphic, Component, "Graphic")

public:
    Graphic();
    ~Graphic() override;

    Color GetColor() const { return m_Color; }
    void SetColor(Color color);
    // The material set on it (null: the default).
    Material* GetMaterialSet() const { return m_Material.Get(); }
    // The material it draws with.
    virtual Material* GetMaterial() const;
    // How it is combined with what is under it: its material's blend unless a graphic decides.
    virtual BlendMode GetBlendMode() const;
    // Effect graphics draw nothing of their own: they change what is under them inside their
    // rectangle (a sepia tone, a blur), by `amount`.
    virtual ScreenEffect GetScreenEffect(float& amount) const
    {
        amount = 0;
        return ScreenEffect::None;
    }
    void SetMaterial(Material* material);
    virtual Material* GetDefaultMaterial() const { return Material::GetDefaultUI(); }
    // The texture drawn (white for plain graphics).
    virtual Texture* GetMainTexture() const { return Texture::GetWhite(); }
    bool GetRaycastTarget() const { return m_RaycastTarget; }
    void SetRaycastTarget(bool v);

    // Dirty marking: geometry, material, layout (the last marks its layout for rebuild).
    virtual void SetAllDirty();
    virtual void SetVerticesDirty();
    virtual void SetMaterialDirty();
    virtual void SetLayoutDirty();
    bool IsVerticesDirty() const { return m_VertsDirty; }
    bool IsMaterialDirty() const { return m_MaterialDirty; }
    // Called back when the graphic gets dirty (text effects and lists listen).
    Event<> onDirtyVertices;
    Event<> onDirtyMaterial;
    Event<> onDirtyLayout;

    // The mesh last built (vertices in the graphic's own space).
    const VertexHelper& GetCachedMesh() const { return m_Mesh; }
    // A mesh drawn instead of the built one (positions in the graphic's own space; null: the
    // built mesh). For graphics whose geometry lives in a mesh of their own (particles).
    Mesh* GetExternalMesh() const { return m_ExternalMesh.Get(); }
    void SetExternalMesh(Mesh* mesh) { m_ExternalMesh = mesh; }
    // A colour multiplied in when drawing, apart from the graphic's own colour: what controls
    // tint by state (white: none).
    Color GetTintColor() const { return m_Tint; }
    void SetTintColor(Color tint) { m_Tint = tint; }
    // A culled graphic is not drawn (it still takes hits).
    bool GetCull() const { return m_Cull; }
    void SetCull(bool cull) { m_Cull = cull; }
    // How many times the mesh was rebuilt (tests and caches).
    int GetRebuildCount() const { return m_RebuildCount; }
    // Builds the mesh now if dirty (the canvas does this in its graphic stage).
    void UpdateGeometryNow();

    Canvas* GetCanvas() const;
    RectangleTransform* GetRectangleTransform() const;
    // Its rectangle, snapped to whole pixels when the canvas asks for it (here: unchanged).
    Rect GetPixelAdjustedRect() const;
    // Whether a screen point hits it: inside its rectangle and accepted by every hit filter on
    // its object and parents (canvas groups, masks).
    virtual bool Raycast(Vector2 screenPoint, Camera* eventCamera);
    // Resizes the rectangle to the natural size of what it shows (sprite, texture).
    virtual void SetNativeSize() {}
    // Instant colour and alpha changes (no animation in the stand-in).
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);

    // Whether stencil masks above it apply (maskable graphics).
    virtual bool IsMaskable() const { return false; }

    // Draw-order index from the last draw-list rebuild (higher draws later); -1 when not drawn.
    int GetDepth() const { return m_Depth; }
    // Set by the draw list when it orders the canvases.
    void SetDrawDepth(int depth) { m_Depth = depth; }

    // ICanvasElement
    void Rebuild(CanvasUpdate stage) override;
    Transform* GetElementTransform() const override;
    bool IsElementDestroyed() const override { return IsBeingDestroyed(); }

    // Copies keep the run-time look (ObjectTemplate::InstantiateObject).
    void CopyStateFrom(const Component& original, const ObjectMap& mapObject) override;

protected:
    // Fills the mesh; the base draws its rectangle as one quad in its colour.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Marks the mesh stale without registering for the graphic stage (used while that stage
    // runs): it is rebuilt when next drawn.
    void MarkVerticesStale() { m_VertsDirty = true; }
    // Whether the rectangle can be drawn; logs once per graphic when not.
    bool CheckRectangle(const Rect& r) const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnRectangleTransformDimensionsChanged() override;
    void OnTransformParentChanged() override;

    Color m_Color = Color::White();
    Ref<Material> m_Material;
    bool m_RaycastTarget = true;

private:
    friend class CanvasDrawList;
    void UpdateGeometry();

    VertexHelper m_Mesh;
    Ref<Mesh> m_ExternalMesh;
    Color m_Tint = Color::White();
    bool m_Cull = false;
    bool m_VertsDirty = true;
    bool m_MaterialDirty = true;
    mutable bool m_LoggedBadRect = false;
    int m_RebuildCount = 0;
    int m_Depth = -1;
};

} // namespace Engine
