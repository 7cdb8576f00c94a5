#pragma once
// A 400x400 canvas with an event system; frames run at a fixed 1/60 s and pointer events go
// through the event system, so widgets see what a player's touch would give them.

#include "platform/engine/FrameLoop.h"
#include "platform/engine/ObjectTemplate.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/EventSystem.h"
#include "tests/platform/engine/render/OwnedAssets.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <string>

namespace WidgetsTest
{

using Engine::PointerEventData;
using Engine::Vector2;

class WidgetsFixture : public UiTest::UiFixture
{
protected:
    static constexpr double kDt = 1.0 / 60.0;

    void SetUp() override
    {
        UiFixture::SetUp();
        Engine::FrameLoop::SetFixedStep(kDt);
        Engine::Screen::SetNative(400, 400);
        m_Canvas = MakeCanvas("Canvas")->GetTransform();
        m_Events = Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        Frames(1);
    }

    // A component of type T on a fresh object covering `r` of the canvas, with an image below
    // it so that the pointer hits it.
    template <class T> T* MakeOnImage(const std::string& name, Engine::Rect r = {100, 100, 200, 200})
    {
        Engine::Image* image = MakeImage(name, m_Canvas, r, Engine::Color(1, 1, 1, 1));
        return image->GetSceneObject()->AddComponent<T>();
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }

    Engine::SceneObject* Instantiate(const std::string& text)
    {
        std::string error;
        Engine::ObjectTemplate* t = Engine::ObjectTemplate::FromText(text, "Widgets.tmpl", error);
        EXPECT_NE(t, nullptr) << error;
        if (!t)
            return nullptr;
        RenderTest::Own(t);
        return t->Instantiate();
    }
    int Errors() const
    {
        int n = 0;
        for (auto& [level, message] : m_Log)
            n += level == Engine::LogLevel::Error;
        return n;
    }

    static constexpr Vector2 kInside{200, 200};
    static constexpr Vector2 kOutside{20, 20};
    Engine::Transform* m_Canvas = nullptr;
    Engine::EventSystem* m_Events = nullptr;
};

} // namespace WidgetsTest
