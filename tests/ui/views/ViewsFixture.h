/*
 * Gives each view test a clean world and a record of what its views heard. SetUp makes an empty
 * resources folder, resets the framework's static state, writes plain templates for A to D and
 * only then creates the root, so a test can open views straight away. Opened views append their
 * hooks to one journal shared by the four classes, which Joined turns into a single string to
 * compare. TearDown undoes this in an order that keeps test callbacks out of the root's
 * destruction.
 */
#pragma once
// A view root over a 400x400 canvas, with the framework set up (so tweens and routines run on
// its object) and view templates written into a fresh built-in resources folder. TestView is a
// native view whose hooks go to a journal; scripted views are made by the Lua tests.

#include "orvia/assets/Assets.h"
#include "orvia/core/OrviaHelper.h"
#include "orvia/reset/FrameworkReset.h"
#include "orvia/ui/views/UIContext.h"
#include "orvia/ui/views/UIScriptableView.h"
#include "orvia/ui/views/UIViewRoot.h"
#include "platform/engine/Resources.h"
#include "tests/ui/views/WidgetsFixture.h"

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace ViewsTest
{

inline std::vector<std::string>& Hooks()
{
    // A static inside an inline function is one object for the whole program, so views and fixture
    // share it. It outlives a test, which is why SetUp clears it.
    static std::vector<std::string> s_Hooks;
    return s_Hooks;
}

// A native view: "<name>.<hook>" for each hook; `onHook` lets a test act inside one.
template <int N> class TestView : public Orvia::UIView
{
public:
    static inline const char* kClassName = N == 0 ? "A" : N == 1 ? "B" : N == 2 ? "C" : "D";
    static inline std::string path = std::string("UI/") + kClassName;
    // Each N has its own copy of these statics: setting A::onHook or A::path leaves B untouched.
    static inline std::function<void(TestView&, const std::string&)> onHook;
    const Class& GetClass() const override { return ClassOf<TestView>(); }
    std::string templatePath() const override { return path; }
    void OnCreated() override { Hook("OnCreated"); }
    void OnOpened() override { Hook("OnOpened"); }
    void OnFocusChanged(bool f) override { Hook(f ? "Focus" : "Unfocus"); }
    void OnClosed() override { Hook("OnClosed"); }
    void OnDestroyed() override { Hook("OnDestroyed"); }
    void OnBackButtonPressed() override { Hook("OnBackButtonPressed"); }
    void OnLocalized() override { Hook("OnLocalized"); }

private:
    // Records the hook before calling onHook, so hooks set off from inside the callback land after
    // the one that caused them.
    void Hook(const std::string& h)
    {
        Hooks().push_back(std::string(kClassName) + "." + h);
        if (onHook)
        {
            // The callback may replace or clear onHook while it runs; calling a copy keeps the
            // running function and its captures alive.
            auto copy = onHook;
            copy(*this, h);
        }
    }
};
using A = TestView<0>;
using B = TestView<1>;
using C = TestView<2>;
using D = TestView<3>;

class ViewsFixture : public WidgetsTest::WidgetsFixture
{
protected:
    void SetUp() override
    {
        WidgetsFixture::SetUp();
        namespace fs = std::filesystem;
        // Process id and test name keep tests running in parallel out of each other's folders.
        m_Resources = fs::temp_directory_path() / ("orvia-views-" + std::to_string(::getpid()) + "-" +
                                                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_Resources);
        fs::create_directories(m_Resources);
        Engine::Resources::SetRoot(m_Resources.string());
        Orvia::FrameworkReset::Run();
        Orvia::UIViewRoot::ResetStaticsForTests();
        Orvia::UIContext::ResetPoolForTests();
        Orvia::OrviaHelper::EnsureSetUp();
        Hooks().clear();
        A::onHook = nullptr;
        B::onHook = nullptr;
        C::onHook = nullptr;
        D::onHook = nullptr;
        // A test that needs children or animations writes the same name again, which replaces the
        // file.
        for (const char* name : {"A", "B", "C", "D"})
            WriteTemplate(name, "");
        m_Root = MakeRoot("Root", m_Canvas);
    }

    void TearDown() override
    {
        // Cleared before the root is destroyed: a callback may hold references to locals of the
        // test body, which are gone by now.
        A::onHook = nullptr;
        B::onHook = nullptr;
        C::onHook = nullptr;
        D::onHook = nullptr;
        if (m_Root)
            Engine::Object::DestroyImmediate(m_Root->GetSceneObject());
        Orvia::UIScriptableView::ScriptClass = {};
        Orvia::FrameworkReset::Run();
        Orvia::UIViewRoot::ResetStaticsForTests();
        Orvia::UIContext::ResetPoolForTests();
        WidgetsFixture::TearDown();
        std::filesystem::remove_all(m_Resources);
    }

    static Orvia::UIViewRoot* MakeRoot(const std::string& name, Engine::Transform* parent)
    {
        Engine::SceneObject* so = Engine::SceneObject::CreateWithRectangle(name, parent);
        auto* rt = so->GetRectangleTransform();
        // Anchors at opposite corners with no size delta make the root fill its parent, 400x400 on
        // the fixture's canvas.
        rt->SetAnchorMin({0, 0});
        rt->SetAnchorMax({1, 1});
        rt->SetSizeDelta({0, 0});
        return so->AddComponent<Orvia::UIViewRoot>();
    }

    // UI/<name>.tmpl: a full-screen white image named after the view, with `extra` lines
    // (components or children) inside its object.
    void WriteTemplate(const std::string& name, const std::string& extra) const
    {
        std::filesystem::create_directories(m_Resources / "UI");
        // The stream is a temporary, so the file is flushed and closed when this statement ends.
        // `extra` goes in unchanged and must end with a newline when not empty, or the closing
        // brace joins its last line.
        std::ofstream(m_Resources / "UI" / (name + ".tmpl"))
            << "object " << name << " {\n"
            << "  RectangleTransform {\n    anchorMin 0 0\n    anchorMax 1 1\n    sizeDelta 0 0\n  }\n"
            << "  Image {\n    color 1 1 1 1\n  }\n"
            << extra << "}\n";
    }

    // By default this also finds a view that is closed but kept.
    template <class T> Orvia::UIViewRoot::EntityPtr Entity(bool checkInvisible = true) const
    {
        return m_Root->TryGet(Orvia::UIView::ClassOf<T>(), checkInvisible);
    }
    template <class T>
    std::shared_ptr<Orvia::UIView> Open(std::optional<Orvia::UIStyle> style = std::nullopt,
                                        Orvia::UIContext::Ptr context = nullptr)
    {
        return m_Root->Open(Orvia::UIView::ClassOf<T>(), "", style, std::move(context));
    }
    // Gives -1 when the view has no entity or no transform, since 0 is a real index.
    template <class T> int Sibling() const
    {
        auto e = Entity<T>();
        return e && e->view->transform() ? e->view->transform()->GetSiblingIndex() : -1;
    }
    std::string Joined() const
    {
        std::string out;
        for (const std::string& h : Hooks())
            out += (out.empty() ? "" : " ") + h;
        return out;
    }

    std::filesystem::path m_Resources;
    Orvia::UIViewRoot* m_Root = nullptr;
};

} // namespace ViewsTest
