// Engine objects in scripts: weak handles that read as destroyed, identity, the most derived
// registered class, copied values, and the number-only transform and input functions.

#include "LuaTestFixture.h"

#include "platform/engine/FrameLoop.h"
#include "platform/engine/Input.h"
#include "platform/engine/RectangleTransform.h"
#include "platform/engine/SceneObject.h"
#include "platform/lua/EngineLua.h"

using namespace LuaBind;
using namespace Engine;

namespace
{

// A static slot through which scripts reach the host's object. Get hands out a plain Transform*,
// whatever the object's real class, and Keep accepts a weak handle from script. Being static, the
// slot outlives a single test.
struct Holder
{
    static inline Ref<Transform> kept;
    static Transform* Get() { return kept.Get(); }
    // Stores the handle even when it is empty and returns whether it refers to a live object.
    // After Keep with a destroyed transform, Get therefore returns null.
    static bool Keep(Ref<Transform> t)
    {
        kept = t;
        return static_cast<bool>(t);
    }
};

void RegisterHolder(LuaRegistrar& r)
{
    RegisterEngineClasses(r);
    r.Class<Holder>("Holder").Static("Get", &Holder::Get).Static("Keep", &Holder::Keep);
}

class LuaEngineTest : public LuaTestFixture
{
protected:
    // A test starts with a live "Panel" whose transform Holder.Get() returns. Tests that want
    // another object assign Holder::kept themselves.
    void SetUp() override
    {
        LuaTestFixture::SetUp();
        Register(&RegisterHolder);
        m_Object = SceneObject::Create("Panel");
        Holder::kept = m_Object->GetTransform();
    }
    void TearDown() override
    {
        // A test that destroys the panel itself must set m_Object to null, as the first check
        // relies on it to skip a second destroy.
        if (m_Object && Ref<SceneObject>(m_Object))
            Object::DestroyImmediate(m_Object);
        Holder::kept.Reset();
        LuaTestFixture::TearDown();
    }
    SceneObject* m_Object = nullptr;
};

TEST_F(LuaEngineTest, DestroyedObjectsReadAsNullAndRefuseUse)
{
    // These are globals because a later Run is a separate chunk and could not see locals. Using t
    // as a table key needs one userdata per object: a second wrapper for the same transform would
    // miss the entry.
    Run("t = Holder.Get() t2 = Holder.Get() keys = { [t] = 'panel' }");
    EXPECT_TRUE(Run("return rawequal(t, t2) and keys[Holder.Get()] == 'panel' and not isnull(t)").AsBool());
    EXPECT_EQ(Run("return t.sceneObject.name").AsString(), "Panel");

    Object::DestroyImmediate(m_Object);
    m_Object = nullptr;
    // isnull covers both a destroyed object and a plain nil, but 0 is an ordinary value to it.
    EXPECT_TRUE(Run("return isnull(t) and isnull(nil) and not isnull(0)").AsBool());
    EXPECT_CONTAINS(Fail("return t.position"), "attempt to use a destroyed Engine.Transform");
    EXPECT_CONTAINS(Fail("t:SetLocalPosition(1, 2, 3)"), "attempt to use a destroyed Engine.Transform");
    // tostring still works on a destroyed object, so logging one does not raise an error as a
    // property read or method call does.
    EXPECT_EQ(Run("return tostring(t)").AsString(), "Engine.Transform: destroyed");
    // Passed where a weak handle is taken, it arrives as an empty handle.
    EXPECT_FALSE(Run("return Holder.Keep(t)").AsBool());
    // Keep has just emptied the slot, so a real nil is pushed. The script's t is still a userdata,
    // which is why scripts need isnull to test it.
    EXPECT_TRUE(Run("return Holder.Get() == nil").AsBool());
    // Destroying it again, or nil, does nothing.
    Run("Engine.Object.Destroy(t) Engine.Object.DestroyImmediate(nil)");
}

TEST_F(LuaEngineTest, ObjectsAppearAsTheirMostDerivedRegisteredClass)
{
    // The new object is a child of the panel, which lets the script below walk up through parent
    // and find the name "Panel".
    SceneObject* rect = SceneObject::CreateWithRectangle("Rect", m_Object->GetTransform());
    Holder::kept = rect->GetTransform(); // pushed through Transform*
    // The metatable's __name shows which class was chosen at the push. Size goes through the
    // number functions and position through a Vector2, so both styles are used on the same object.
    auto list = Run(R"(
        local r = Holder.Get()
        r:SetSizeDelta(30, 40)
        r.anchoredPosition = Engine.Vector2(5, 6)
        local w, h = r:GetSizeDelta()
        return getmetatable(r).__name, w, h, r.anchoredPosition.y, r.parent.sceneObject.name
    )")
                    .AsList();
    EXPECT_EQ(list[0].AsString(), "Engine.RectangleTransform");
    EXPECT_EQ(list[1].AsNumber(), 30);
    EXPECT_EQ(list[2].AsNumber(), 40);
    EXPECT_EQ(list[3].AsNumber(), 6);
    EXPECT_EQ(list[4].AsString(), "Panel");
    // Read back on the host, to show that the script's assignment reached the object itself.
    EXPECT_EQ(rect->GetRectangleTransform()->GetAnchoredPosition(), (Vector2{5, 6}));
    // A plain transform has no rectangle functions.
    Holder::kept = m_Object->GetTransform();
    // Called through the class table, so a transform of the wrong class can be passed as self and
    // the argument check has to catch it.
    EXPECT_CONTAINS(Fail("Engine.RectangleTransform.GetSizeDelta(Holder.Get())"),
                    "Engine.RectangleTransform expected, got Engine.Transform");
}

TEST_F(LuaEngineTest, NumberFunctionsReadAndWriteWithoutVectorObjects)
{
    // The colon calls and the dotted call with t as first argument are the same to Lua; both forms
    // have to work.
    Run(R"(
        local t = Holder.Get()
        t:SetLocalPosition(1, 2, 3)
        t:SetLocalScale(2, 2, 2)
        Engine.Transform.SetLocalEulerAngles(t, 0, 90, 0)
    )");
    Transform* t = m_Object->GetTransform();
    EXPECT_EQ(t->GetLocalPosition(), (Vector3{1, 2, 3}));
    EXPECT_EQ(t->GetLocalScale(), (Vector3{2, 2, 2}));
    // Setting p.x to 100 changes just the script's copy, so reading localPosition again gives 1.
    // To move the object a script has to assign the whole vector or call a setter.
    auto list = Run("local x, y, z = Holder.Get():GetPosition() local p = Holder.Get().localPosition "
                    "p.x = 100 return x, y, z, Holder.Get().localPosition.x")
                    .AsList();
    EXPECT_EQ(list[0].AsNumber(), 1);
    EXPECT_EQ(list[2].AsNumber(), 3);
    EXPECT_EQ(list[3].AsNumber(), 1); // the vector read was a copy
    // Compared within 1e-3, so that rounding in the stored rotation does not fail the test.
    EXPECT_NEAR(Run("local _, y = Holder.Get():GetLocalEulerAngles() return y").AsNumber(), 90, 1e-3);

    // The object before the colon counts as argument 1, so 1 and 2 are arguments 2 and 3 and the
    // missing z is number 4.
    EXPECT_CONTAINS(Fail("Holder.Get():SetLocalPosition(1, 2)"),
                    "bad argument #4 to 'Engine.Transform:SetLocalPosition' (number expected, got no value)");
    EXPECT_CONTAINS(Fail("Engine.Transform.GetPosition(42)"), "Engine.Transform expected, got integer");
}

TEST_F(LuaEngineTest, TouchPositionsComeAsNumbers)
{
    // Input is static state shared between tests, so it is reset before use and again at the end.
    Input::Reset();
    Input::QueueTouch(3, TouchPhase::Began, {12, 34});
    Input::ApplyQueuedEvents();
    // The script uses the position in the list of touches and not the 3 given to QueueTouch. With
    // one touch, 0 is valid and 1 is already out of bounds.
    auto list = Run("return Engine.Input.touchCount, Engine.Input.GetTouchPosition(0)").AsList();
    EXPECT_EQ(list[0].AsInteger(), 1);
    EXPECT_EQ(list[1].AsNumber(), 12);
    EXPECT_EQ(list[2].AsNumber(), 34);
    EXPECT_CONTAINS(Fail("Engine.Input.GetTouchPosition(1)"), "Index out of bounds: touch 1");
    Input::Reset();
}

} // namespace
