#pragma once
// An inline image of a UIText (<img=NAME>). The label lays out the engine's "<quad />"
// placeholder in its place; this effect blanks the placeholder (texture coordinate 0, 0) and
// shows an image over it, on a hidden child "emoticon" of the label made when the effect is
// first enabled: at the placeholder's bottom-left corner, 2 units lower, as wide and as high
// as the placeholder is wide. The image's sprite comes from the label's onSpriteCreate(NAME).
// Placement is collected while meshes are built and applied once per frame, just before the
// canvases are drawn (so an image shows from the frame after its label's mesh was built).
// Images draw after links and underlines (priority: the span's number plus 50000).

#include "orvia/ui/text/BaseTextMeshEffect.h"

#include "platform/engine/ui/Image.h"

#include <map>

namespace Orvia
{

class Emoji : public BaseTextMeshEffect
{
    ENGINE_TYPE(Emoji, BaseTextMeshEffect, "Orvia.Emoji")

public:
    static constexpr int kPriorityOffset = 50000;
    static constexpr const char* kIconName = "emoticon";

    void SetPriority(int priority) override { BaseTextMeshEffect::SetPriority(priority + kPriorityOffset); }
    Engine::Image* GetIcon() const { return m_Icon.Get(); }

    // Applies every queued placement now (the engine does it before drawing the canvases).
    static void RebuildQueued();
    static size_t QueuedCount() { return s_RebuildQueue.size(); }

    void CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject) override;

protected:
    void ProcessCharactersAtLine(Engine::VertexHelper& vh, int lineIndex, int startCharIdx, int endCharIdx,
                                 const std::vector<Engine::UILineInfo>& lines,
                                 const std::vector<Engine::UICharInfo>& chars) override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void EnsureIcon();
    void Rebuild(float size);
    static void Subscribe();

    Engine::Ref<Engine::Image> m_Icon;
    static std::map<Emoji*, float> s_RebuildQueue;
};

} // namespace Orvia
