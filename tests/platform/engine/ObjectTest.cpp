/*
 * Follows scene objects and components from creation through activation, frames and destruction,
 * and checks which callbacks run and in what order. Probe components write each callback to a
 * journal as "name.Callback"; Take returns the entries since the last Take, so a bare Take()
 * throws away the noise of setting up. Ref handles show whether an object still exists, since a
 * raw pointer cannot tell. Several tests depend on the split between calls that act at once and
 * work that waits for FrameLoop::RunFrame.
 */
#include "EngineFixture.h"

#include "platform/engine/RectangleTransform.h"
#include "platform/engine/Scene.h"

using namespace Engine;
using namespace EngineTest;
using Strings = std::vector<std::string>;

namespace
{
// Throws a standard exception from Update and a plain int from Start, so that both the logging
// with a message and the logging without one are exercised.
class Thrower : public Component
{
    ENGINE_TYPE(Thrower, Component, "Test.Thrower")

protected:
    void Update() override { throw std::runtime_error("boom"); }
    void Start() override { throw 42; }
};

// Adds nothing but its own registered type, so it can be looked up as a Probe and also created by
// name.
class Derived : public Probe
{
    ENGINE_TYPE(Derived, Probe, "Test.Derived")
};
} // namespace

class ObjectTest : public EngineFixture
{
};

TEST_F(ObjectTest, LifecycleOrderAcrossFrames)
{
    // Awake and OnEnable run inside the creating call; Start waits for the first frame.
    Probe* p = AddProbe("a");
    EXPECT_EQ(Take(), (Strings{"a.Awake", "a.OnEnable"}));
    FrameLoop::RunFrame();
    EXPECT_EQ(Take(), (Strings{"a.Start", "a.Update", "a.LateUpdate", "a.OnEndOfFrame"}));
    // The disabled frame adds nothing to the journal, and enabling again brings OnEnable but no
    // second Start.
    p->SetEnabled(false);
    FrameLoop::RunFrame();
    p->SetEnabled(true);
    FrameLoop::RunFrame();
    EXPECT_EQ(Take(), (Strings{"a.OnDisable", "a.OnEnable", "a.Update", "a.LateUpdate", "a.OnEndOfFrame"}));
    // Destroy only leaves a request. The object still gets its whole next frame and is torn down
    // after OnEndOfFrame.
    Object::Destroy(p->GetSceneObject());
    EXPECT_TRUE(Take().empty());
    FrameLoop::RunFrame();
    EXPECT_EQ(Take(), (Strings{"a.Update", "a.LateUpdate", "a.OnEndOfFrame", "a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectTest, InactiveObjectDefersAwakeAndDisabledComponentDefersStart)
{
    SceneObject* o = SceneObject::Create("a");
    // Made inactive before the component is added; otherwise Awake would run inside AddComponent.
    o->SetActive(false);
    Probe* p = o->AddComponent<Probe>();
    FrameLoop::RunFrame();
    EXPECT_TRUE(Take().empty());
    o->SetActive(true);
    EXPECT_EQ(Take(), (Strings{"a.Awake", "a.OnEnable"}));
    // Disabled before its first frame, so Start stays pending until a frame runs with the
    // component enabled.
    p->SetEnabled(false);
    FrameLoop::RunFrame();
    EXPECT_EQ(Take(), (Strings{"a.OnDisable"}));
    EXPECT_FALSE(p->HasStarted());
    p->SetEnabled(true);
    FrameLoop::RunFrame();
    EXPECT_EQ(Take(), (Strings{"a.OnEnable", "a.Start", "a.Update", "a.LateUpdate", "a.OnEndOfFrame"}));
    // Destroying something never awoken calls nothing on it.
    o->SetActive(false);
    Probe* sleeper = SceneObject::Create("b", o->GetTransform())->AddComponent<Probe>();
    // Discards the OnDisable that deactivating "a" has just caused, which is also why only
    // OnDestroy is left for it below.
    Take();
    Object::DestroyImmediate(o);
    EXPECT_EQ(Take(), (Strings{"a.OnDestroy"}));
    (void)sleeper;
}

TEST_F(ObjectTest, ComponentAddedDuringFrameStartsNextFrame)
{
    Probe* a = AddProbe("a");
    a->onUpdate = [](Probe& self) {
        // Clears the callback so that only one late probe is made, however many frames follow.
        self.onUpdate = nullptr;
        AddProbe("late");
    };
    Take();
    FrameLoop::RunFrame();
    EXPECT_EQ(Take(),
              (Strings{"a.Start", "a.Update", "late.Awake", "late.OnEnable", "a.LateUpdate", "a.OnEndOfFrame"}));
    FrameLoop::RunFrame();
    Strings next = Take();
    // The newcomer missed the Start step of the frame it was born in, so its Start opens the next
    // frame, ahead of the updates.
    EXPECT_EQ(next.front(), "late.Start");
}

TEST_F(ObjectTest, DestroyIsDeferredAndHandlesReadEmptyAfterwards)
{
    Probe* p = AddProbe("a");
    SceneObject* child = SceneObject::Create("child", p->GetTransform());
    Probe* cp = child->AddComponent<Probe>();
    Ref<SceneObject> parentRef(p->GetSceneObject());
    Ref<Probe> probeRef(p), childRef(cp);
    // A handle converted to a base type follows the same object and empties along with the others.
    Ref<Component> asBase = probeRef;
    FrameLoop::RunFrame();
    Take();

    Object::Destroy(p->GetSceneObject());
    // The request alone leaves handles valid; they empty only when the object is really destroyed
    // in the next frame.
    EXPECT_TRUE(parentRef && probeRef && asBase);
    EXPECT_TRUE(parentRef->IsDestroyRequested());
    FrameLoop::RunFrame();
    // Children first, each with disable then destroy.
    Strings j = Take();
    // The frame's update entries come first in the journal, so only the last four, the teardown,
    // are compared.
    Strings tail(j.end() - 4, j.end());
    EXPECT_EQ(tail, (Strings{"child.OnDisable", "child.OnDestroy", "a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(probeRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(probeRef.Get(), nullptr);
    EXPECT_TRUE(probeRef == nullptr);
    EXPECT_EQ(Scene::GetActive().GetRootCount(), 0);

    // A slot reused by a new object does not revive old handles.
    Probe* again = AddProbe("b");
    EXPECT_FALSE(probeRef);
    EXPECT_TRUE(Ref<Probe>(again));
}

TEST_F(ObjectTest, DestroyImmediateAndComponentDestroy)
{
    Probe* p = AddProbe("a");
    Probe* second = p->GetSceneObject()->AddComponent<Probe>();
    Ref<Probe> secondRef(second);
    Take();
    Object::DestroyImmediate(second);
    // Both probes sit on the same object and log under its name, so "a" here means the second one.
    EXPECT_EQ(Take(), (Strings{"a.OnDisable", "a.OnDestroy"}));
    EXPECT_FALSE(secondRef);
    // The transform counts as a component: it and the first probe remain.
    EXPECT_EQ(p->GetSceneObject()->GetComponents().size(), 2u);
    // Destroy twice, destroy in a destroy callback, destroy a transform alone: all harmless.
    Ref<SceneObject> o(p->GetSceneObject());
    // Asks for the object's destruction again from inside its own teardown; the single OnDisable
    // and OnDestroy pair at the end shows that this does not run twice.
    p->onDestroy = [](Probe& self) { Object::DestroyImmediate(self.GetSceneObject()); };
    // A transform cannot go without its object, so the call logs an error and the object stays
    // alive.
    Object::DestroyImmediate(p->GetTransform());
    EXPECT_EQ(CountLog(LogLevel::Error, "transform"), 1);
    EXPECT_TRUE(o);
    Object::Destroy(o.Get());
    Object::Destroy(o.Get());
    Object::DestroyImmediate(o.Get());
    EXPECT_FALSE(o);
    FrameLoop::RunFrame(); // the queued request finds nothing to do
    EXPECT_EQ(Take(), (Strings{"a.OnDisable", "a.OnDestroy"}));
}

TEST_F(ObjectTest, ExceptionsInComponentsAreLoggedAndTheFrameGoesOn)
{
    SceneObject* o = SceneObject::Create("bad");
    o->AddComponent<Thrower>();
    AddProbe("good");
    FrameLoop::RunFrame();
    FrameLoop::RunFrame();
    // Update throws again in each of the two frames, but a Start that threw is not retried and
    // does not keep Update from running.
    EXPECT_EQ(CountLog(LogLevel::Error, "Exception in Update of Test.Thrower on 'bad': boom"), 2);
    EXPECT_EQ(CountLog(LogLevel::Error, "Unknown exception in Start of Test.Thrower on 'bad'"), 1);
    Strings j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "good.Update"), 2);
}

TEST_F(ObjectTest, GetComponentsByTypeAndInChildren)
{
    // The tree is root > a > b, with "hidden" as a second, inactive child of root. Root itself has
    // no probe.
    SceneObject* root = SceneObject::Create("root");
    SceneObject* a = SceneObject::Create("a", root->GetTransform());
    SceneObject* b = SceneObject::Create("b", a->GetTransform());
    SceneObject* hidden = SceneObject::Create("hidden", root->GetTransform());
    Derived* d = b->AddComponent<Derived>();
    Probe* p = a->AddComponent<Probe>();
    Probe* h = hidden->AddComponent<Probe>();
    hidden->SetActive(false);

    EXPECT_EQ(root->GetComponent<Probe>(), nullptr);
    EXPECT_EQ(b->GetComponent<Probe>(), d); // a base type finds the derived component
    EXPECT_EQ(b->GetComponent<Transform>(), b->GetTransform());
    EXPECT_EQ(root->GetComponentInChildren<Probe>(), p);
    // Parents come before their children, and inactive objects are left out unless true is passed.
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(), (std::vector<Probe*>{p, d}));
    EXPECT_EQ(root->GetComponentsInChildren<Probe>(true), (std::vector<Probe*>{p, d, h}));
    // The starting object is no exception: being inactive, it is skipped as well.
    EXPECT_EQ(hidden->GetComponentInChildren<Probe>(), nullptr);
    EXPECT_EQ(hidden->GetComponentInChildren<Probe>(true), h);
    // The search upwards begins at the object itself, so b's own component wins over the one on a.
    EXPECT_EQ(b->GetComponentInParent<Probe>(), d);
    EXPECT_EQ(d->GetComponent<Probe>(), d);
    EXPECT_EQ(SceneObject::Find("root/a/b"), b);
    // A bare name is found at any depth, a path from its root; inactive objects are not found
    // either way.
    EXPECT_EQ(SceneObject::Find("b"), b);
    EXPECT_EQ(SceneObject::Find("hidden"), nullptr);

    // By stable type name, as scripts and templates do.
    EXPECT_EQ(std::string(d->GetType().GetName()), "Test.Derived");
    EXPECT_TRUE(Derived::StaticType().IsA(Component::StaticType()));
    Component* byName = a->AddComponent("Test.Derived");
    ASSERT_NE(byName, nullptr);
    EXPECT_EQ(&byName->GetType(), &Derived::StaticType());
    EXPECT_EQ(a->AddComponent("No.Such"), nullptr);
    // A registered type that is not a component is refused like an unknown name: null and one
    // error each, hence the 2 below.
    EXPECT_EQ(a->AddComponent(SceneObject::StaticType()), nullptr);
    EXPECT_EQ(CountLog(LogLevel::Error, "Cannot add"), 2);
}

TEST_F(ObjectTest, DeactivationCascadesAndReparentingChangesActivity)
{
    Probe* parent = AddProbe("p");
    Probe* child = AddProbe("c", parent->GetTransform());
    Probe* loose = AddProbe("l");
    loose->GetSceneObject()->SetActive(false);
    Take();
    parent->GetSceneObject()->SetActive(false);
    EXPECT_EQ(Take(), (Strings{"p.OnDisable", "c.OnDisable"}));
    // Deactivating the parent leaves the child's own flag set; only its activity in the hierarchy
    // changes. That flag is what enables the child again once it is moved out.
    EXPECT_TRUE(child->GetSceneObject()->IsActiveSelf());
    EXPECT_FALSE(child->GetSceneObject()->IsActiveInHierarchy());
    // Moving an active child out of an inactive parent enables it.
    child->GetTransform()->SetParent(nullptr);
    // The inactive old parent hears nothing.
    EXPECT_EQ(Take(), (Strings{"c.OnEnable", "c.ParentChanged"}));
    (void)loose;
}

TEST_F(ObjectTest, SurvivorsOutliveTheirScene)
{
    SceneObject* keep = SceneObject::Create("keep");
    SceneObject* child = SceneObject::Create("child", keep->GetTransform());
    SceneObject* drop = SceneObject::Create("drop");
    Ref<SceneObject> keepRef(keep), dropRef(drop);
    Object::MarkSurviveSceneChange(child->AddComponent<Probe>()); // marking a component marks its root
    EXPECT_TRUE(Object::IsSurvivingSceneChange(keep));
    EXPECT_TRUE(Object::IsSurvivingSceneChange(child));
    EXPECT_FALSE(Object::IsSurvivingSceneChange(drop));
    // Marking moves the whole tree into the separate survivors scene, which cannot itself be made
    // active.
    EXPECT_EQ(keep->GetScene(), Scene::GetSurvivors());

    Scene old = Scene::GetActive();
    Scene next = Scene::Create("Next");
    EXPECT_TRUE(Scene::SetActive(next));
    EXPECT_FALSE(Scene::SetActive(Scene::GetSurvivors()));
    // The old scene can go only because another is active by now; the attempt on the active scene
    // below is refused. Its objects are destroyed at once, without a frame.
    EXPECT_TRUE(Scene::Remove(old));
    EXPECT_FALSE(dropRef);
    EXPECT_TRUE(keepRef);
    EXPECT_EQ(SceneObject::Create("new")->GetScene(), next);
    EXPECT_FALSE(Scene::Remove(next)); // active
    EXPECT_EQ(Scene::FindByName("Next"), next);
}

TEST_F(ObjectTest, ReplacingTheTransformKeepsThePlace)
{
    SceneObject* parent = SceneObject::CreateWithRectangle("parent");
    SceneObject* first = SceneObject::Create("first", parent->GetTransform());
    SceneObject* o = SceneObject::Create("o", parent->GetTransform());
    SceneObject* grandchild = SceneObject::Create("g", o->GetTransform());
    o->GetTransform()->SetLocalScale({2, 2, 2});
    Ref<Transform> old(o->GetTransform());
    // An object has one transform, so adding this type replaces the plain one. The old handle
    // empties, while parent, sibling index, children and scale carry over.
    auto* rt = o->AddComponent<RectangleTransform>();
    ASSERT_NE(rt, nullptr);
    EXPECT_FALSE(old);
    EXPECT_EQ(o->GetRectangleTransform(), rt);
    EXPECT_EQ(rt->GetParent(), parent->GetTransform());
    EXPECT_EQ(rt->GetSiblingIndex(), 1);
    EXPECT_EQ(grandchild->GetTransform()->GetParent(), rt);
    EXPECT_EQ(rt->GetLocalScale(), Vector3(2, 2, 2));
    // Asking again returns the existing one; a second replacement would leave rt dangling.
    EXPECT_EQ(o->AddComponent<RectangleTransform>(), rt);
    (void)first;
}

TEST_F(ObjectTest, DestroyingDuringTheUpdatePassIsSafe)
{
    Probe* a = AddProbe("a");
    Probe* b = AddProbe("b");
    Probe* c = AddProbe("c");
    Ref<Probe> bRef(b), cRef(c);
    // Gets the Start calls out of the way, so that all three probes are in the update pass of the
    // next frame.
    FrameLoop::RunFrame();
    Take();
    // a removes b (later in the pass) at once, and itself with everything below it.
    a->onUpdate = [bRef](Probe& self) {
        // The handle is captured by value and resolved only when the callback runs.
        Object::DestroyImmediate(bRef.Get());
        Object::DestroyImmediate(self.GetSceneObject());
    };
    c->onUpdate = [](Probe&) { AddProbe("d"); };
    FrameLoop::RunFrame();
    Strings j = Take();
    EXPECT_EQ(std::count(j.begin(), j.end(), "b.Update"), 0);
    // Losing two entries in the middle of the pass must neither skip c nor update it twice.
    EXPECT_EQ(std::count(j.begin(), j.end(), "c.Update"), 1);
    EXPECT_EQ(std::count(j.begin(), j.end(), "a.LateUpdate"), 0);
    EXPECT_FALSE(bRef);
    FrameLoop::RunFrame();
    // The callback on c is never cleared, so this frame adds another "d". It is not in the count,
    // because a component added during a frame joins the updates only in the next.
    EXPECT_EQ(FrameLoop::UpdatingCount(), 2u); // c and d
}
