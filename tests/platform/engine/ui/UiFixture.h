/*
 * Starts the engine with a 200 by 100 screen before each test and takes it down again together
 * with the assets the test owned. The static helpers build objects from the top down: a canvas
 * first, then rectangles or images under its transform. Render then brings the canvases up to date
 * and draws the screen.
 */
#pragma once
// A fresh engine with the canvas hooks installed, a screen of a chosen size and helpers to
// build canvases, images and rectangles.

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Screen.h"
#include "platform/engine/render/FrameRenderer.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/CanvasUpdateRegistry.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/UISystem.h"
#include "tests/platform/engine/EngineFixture.h"
#include "tests/platform/engine/render/OwnedAssets.h"

namespace UiTest
{

class UiFixture : public EngineTest::EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        Engine::FrameRenderer::EnsureInstalled(true);
        Engine::CanvasUpdateRegistry::EnsureInstalled(true);
        Engine::Screen::SetNative(200, 100);
    }
    void TearDown() override
    {
        // The engine is taken down first, since its objects may still point at the owned and
        // shared assets released after it.
        EngineFixture::TearDown();
        RenderTest::DestroyOwned();
        Engine::UISystem::ReleaseSharedAssets();
    }

    static Engine::Canvas* MakeCanvas(const std::string& name, int sortingOrder = 0,
                                      Engine::Transform* parent = nullptr)
    {
        Engine::SceneObject* so = Engine::SceneObject::CreateWithRectangle(name, parent);
        Engine::Canvas* c = so->AddComponent<Engine::Canvas>();
        c->SetSortingOrder(sortingOrder);
        // A canvas under a parent overrides sorting, so that the order passed in is its own.
        if (parent)
            c->SetOverrideSorting(true);
        return c;
    }
    static Engine::RectangleTransform* MakeRect(const std::string& name, Engine::Transform* parent, Engine::Rect r)
    {
        Engine::RectangleTransform* rt =
            Engine::SceneObject::CreateWithRectangle(name, parent)->GetRectangleTransform();
        // Anchored at the parent's bottom-left corner: r is in the parent's rectangle from there.
        rt->SetAnchorMin({0, 0});
        // With both anchors on one point the size delta is the size itself, and with a zero pivot
        // the position is the lower left corner: Rect(10, 20, 30, 40) spans 10 to 40 across and 20
        // to 60 up.
        rt->SetAnchorMax({0, 0});
        rt->SetPivot({0, 0});
        rt->SetSizeDelta(r.Size());
        rt->SetAnchoredPosition(r.Position());
        return rt;
    }
    static Engine::Image* MakeImage(const std::string& name, Engine::Transform* parent, Engine::Rect r, Engine::Color c)
    {
        Engine::Image* img = MakeRect(name, parent, r)->GetSceneObject()->AddComponent<Engine::Image>();
        img->SetColor(c);
        return img;
    }
    static Engine::Texture* Render()
    {
        Engine::Canvas::ForceUpdateCanvases();
        return Engine::FrameRenderer::RenderScreen();
    }
};

} // namespace UiTest
