#pragma once
// A 400x300 overlay canvas with an event system and the default font; labels are placed on it
// by their rectangle from its bottom-left corner (pivot there too, so the label's own space is
// the canvas's shifted by the rectangle's corner). Frames run at a fixed 1/60 s.

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Screen.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/Font.h"
#include "tests/platform/engine/ui/UiFixture.h"

#include <string>

namespace TextLabelTest
{

class LabelFixture : public UiTest::UiFixture
{
protected:
    static constexpr double kDt = 1.0 / 60.0;

    void SetUp() override
    {
        UiFixture::SetUp();
        Engine::FrameLoop::SetFixedStep(kDt);
        Engine::Screen::SetNative(400, 300);
        m_Font = Engine::Font::GetDefault();
        ASSERT_NE(m_Font, nullptr) << "fonts-dejavu-core is needed";
        m_Canvas = MakeCanvas("Canvas")->GetTransform();
        m_Events = Engine::SceneObject::Create("EventSystem")->AddComponent<Engine::EventSystem>();
        Frames(1);
    }

    template <class T> T* MakeLabel(const std::string& name, Engine::Rect r, int fontSize = 20)
    {
        T* label = MakeRect(name, m_Canvas, r)->GetSceneObject()->template AddComponent<T>();
        label->SetFont(m_Font);
        label->SetFontSize(fontSize);
        return label;
    }

    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Engine::FrameLoop::RunFrame();
    }

    void Tap(Engine::Vector2 screen)
    {
        m_Events->PointerDown(screen);
        m_Events->PointerUp(screen);
    }

    int Errors() const
    {
        int n = 0;
        for (auto& [level, message] : m_Log)
            n += level == Engine::LogLevel::Error;
        return n;
    }

    Engine::Font* m_Font = nullptr;
    Engine::Transform* m_Canvas = nullptr;
    Engine::EventSystem* m_Events = nullptr;
};

} // namespace TextLabelTest
