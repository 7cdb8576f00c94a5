/*
 * Shows an inline image in place of a placeholder character in a rich text.
 * ProcessCharactersAtLine hides the placeholder glyph in the text's vertices, moves the image
 * there and queues the effect with the glyph's width. RebuildQueued later runs from the canvas
 * event, sets sprite and size and turns the image on. The static queue is shared by all instances
 * and holds raw pointers, so an effect has to leave it when it is disabled or destroyed.
 */
#include "orvia/ui/text/Emoji.h"

#include "orvia/ui/text/UIText.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/ui/Canvas.h"

namespace Orvia
{

ENGINE_REGISTER_TYPE(Emoji)

std::map<Emoji*, float> Emoji::s_RebuildQueue;

// Reached each time a placeholder is processed, hence the flag: a second registration would run
// the callback twice per event.
void Emoji::Subscribe()
{
    static bool subscribed = false;
    if (subscribed)
        return;
    subscribed = true;
    Engine::Canvas::willRenderCanvases.Add(&Emoji::RebuildQueued);
}

void Emoji::RebuildQueued()
{
    if (s_RebuildQueue.empty())
        return;
    // Taken out first: a resolver may set texts, and so queue images, while this runs.
    std::map<Emoji*, float> queue;
    queue.swap(s_RebuildQueue);
    // The raw pointers become references before the first Rebuild, because a resolver may destroy
    // an emoji that is still waiting; its Ref is then tested before use.
    std::vector<std::pair<Engine::Ref<Emoji>, float>> work;
    work.reserve(queue.size());
    for (const auto& [emoji, size] : queue)
        work.emplace_back(emoji, size);
    for (const auto& [ref, size] : work)
        if (Emoji* emoji = ref.Get(); emoji && emoji->IsActiveAndEnabled())
            emoji->Rebuild(size);
}

void Emoji::Rebuild(float size)
{
    Engine::Image* icon = m_Icon.Get();
    UIText* label = GetRichText();
    if (!icon)
        return;
    icon->SetSprite(label ? label->GetSprite(m_Parameter) : nullptr);
    // The resolver may have destroyed the image or this effect.
    icon = m_Icon.Get();
    if (!icon || IsBeingDestroyed())
        return;
    if (Engine::RectangleTransform* rt = icon->GetRectangleTransform())
        rt->SetSizeDelta({size, size});
    if (!icon->GetSceneObject()->IsActiveSelf())
        icon->GetSceneObject()->SetActive(true);
}

void Emoji::EnsureIcon()
{
    if (m_Icon)
        return;
    Engine::SceneObject* so = Engine::SceneObject::CreateWithRectangle(kIconName, GetTransform());
    so->SetLayer(GetSceneObject()->GetLayer());
    // Stays hidden until Rebuild has given it a sprite and a size.
    so->SetActive(false);
    Engine::RectangleTransform* rt = so->GetRectangleTransform();
    rt->SetLocalScale({1, 1, 1});
    rt->SetLocalRotation(Engine::Quaternion::Identity());
    rt->SetAnchorMin({0.5f, 0.5f});
    rt->SetAnchorMax({0.5f, 0.5f});
    rt->SetPivot({0, 0});
    rt->SetLocalPosition({0, 0, 0});
    Engine::Image* image = so->AddComponent<Engine::Image>();
    image->SetRaycastTarget(false);
    m_Icon = image;
}

void Emoji::ProcessCharactersAtLine(Engine::VertexHelper& vh, int, int startCharIdx, int,
                                    const std::vector<Engine::UILineInfo>&, const std::vector<Engine::UICharInfo>&)
{
    // Only the placeholder, which is the span's first character.
    if (startCharIdx != m_BeginIndex || startCharIdx * 4 + 3 >= vh.GetCurrentVertCount())
        return;
    // With one texture coordinate on all four corners the glyph has no shape left to show, while
    // the positions read below stay intact.
    for (int k = 0; k < 4; ++k)
    {
        Engine::UIVertex v = vh.GetVertex(startCharIdx * 4 + k);
        v.uv0 = {0, 0};
        vh.SetUIVertex(v, startCharIdx * 4 + k);
    }
    const Engine::Vector3 bl = vh.GetVertex(startCharIdx * 4 + 3).position;
    const Engine::Vector3 br = vh.GetVertex(startCharIdx * 4 + 2).position;
    if (Engine::Image* icon = m_Icon.Get())
        icon->GetTransform()->SetLocalPosition({bl.x, bl.y - 2.0f, 0});
    Subscribe();
    // The width becomes both sides of the square image. Another pass before the event overwrites
    // it, so each emoji is rebuilt once.
    s_RebuildQueue[this] = br.x - bl.x;
}

void Emoji::OnEnable()
{
    BaseTextMeshEffect::OnEnable();
    EnsureIcon();
}

// The image is hidden, not destroyed, so EnsureIcon can reuse it on the next enable; it shows
// again once Rebuild runs.
void Emoji::OnDisable()
{
    s_RebuildQueue.erase(this);
    if (Engine::Image* icon = m_Icon.Get())
        icon->GetSceneObject()->SetActive(false);
    BaseTextMeshEffect::OnDisable();
}

void Emoji::OnDestroy()
{
    s_RebuildQueue.erase(this);
    if (Engine::Image* icon = m_Icon.Get())
        Engine::Object::Destroy(icon->GetSceneObject());
    m_Icon = nullptr;
    BaseTextMeshEffect::OnDestroy();
}

// The cast is unchecked, so `original` must be an Emoji. If its image was not copied, m_Icon is
// left alone, which keeps two effects from moving one image.
void Emoji::CopyStateFrom(const Engine::Component& original, const ObjectMap& mapObject)
{
    BaseTextMeshEffect::CopyStateFrom(original, mapObject);
    const auto& from = static_cast<const Emoji&>(original);
    // The copy of the original's image, when it was copied along.
    if (Engine::Image* icon = from.m_Icon.Get())
        if (Engine::SceneObject* copy = mapObject(icon->GetSceneObject()); copy && copy != icon->GetSceneObject())
            m_Icon = copy->GetComponent<Engine::Image>();
}

} // namespace Orvia
