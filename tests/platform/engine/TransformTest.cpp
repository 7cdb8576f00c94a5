/*
 * Checks the transform hierarchy: how local values combine into world values, what reparenting
 * preserves, how siblings are ordered and how children are found by path. The tests build small
 * trees of scene objects and compare positions worked out by hand. Ordering is watched through two
 * channels, the journal written by a probe on the parent and a static change listener, so that
 * moves without effect can be shown to stay silent.
 */
#include "EngineFixture.h"

#include "platform/engine/Scene.h"

using namespace Engine;
using namespace EngineTest;
using Strings = std::vector<std::string>;

namespace
{
// Rotations bring rounding errors, so each component is compared within a tolerance.
void ExpectNear(Vector3 a, Vector3 b, float tolerance = 1e-4f)
{
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}
} // namespace

class TransformTest : public EngineFixture
{
};

TEST_F(TransformTest, WorldValuesComposeThroughParents)
{
    Transform* a = SceneObject::Create("a")->GetTransform();
    Transform* b = SceneObject::Create("b", a)->GetTransform();
    Transform* c = SceneObject::Create("c", b)->GetTransform();
    a->SetLocalPosition({10, 0, 0});
    a->SetLocalRotation(Quaternion::Euler(0, 0, 90));
    a->SetLocalScale({2, 2, 2});
    b->SetLocalPosition({1, 0, 0});
    c->SetLocalPosition({0, 1, 0});

    // From b's local (1, 0, 0), a's scale gives (2, 0, 0), its 90 degree turn about z gives (0, 2,
    // 0), and its position adds 10 to x.
    ExpectNear(b->GetPosition(), {10, 2, 0});
    // In a's space c sits at (1, 1, 0). Scaled that is (2, 2, 0), turned it is (-2, 2, 0), and
    // moved by a it is (8, 2, 0).
    ExpectNear(c->GetPosition(), {8, 2, 0});
    ExpectNear(c->GetLossyScale(), {2, 2, 2});
    ExpectNear(c->GetEulerAngles(), {0, 0, 90});
    ExpectNear(c->InverseTransformPoint(c->GetPosition()), {0, 0, 0});
    ExpectNear(c->GetLocalToWorldMatrix().MultiplyPoint3x4({1, 0, 0}), {8, 4, 0});
    ExpectNear(c->GetWorldToLocalMatrix().MultiplyPoint3x4({8, 4, 0}), {1, 0, 0});

    // A change above invalidates the cached matrices below.
    a->SetLocalPosition({0, 0, 0});
    // Only the grandparent moved, yet c must follow: 8 - 10 gives -2.
    ExpectNear(c->GetPosition(), {-2, 2, 0});
    c->SetPosition({5, 5, 5});
    ExpectNear(c->GetPosition(), {5, 5, 5});
    c->SetRotation(Quaternion::Identity());
    EXPECT_TRUE(Quaternion::SameRotation(c->GetRotation(), Quaternion::Identity()));
    // To have no world rotation, c must cancel the 90 degrees it inherits from a. That is -90,
    // reported as 270.
    ExpectNear(c->GetLocalEulerAngles(), {0, 0, 270});
}

TEST_F(TransformTest, SetParentKeepsWorldOrLocalValues)
{
    Transform* p = SceneObject::Create("p")->GetTransform();
    p->SetLocalPosition({5, 0, 0});
    p->SetLocalRotation(Quaternion::Euler(0, 90, 0));
    p->SetLocalScale({2, 2, 2});
    Transform* stays = SceneObject::Create("stays")->GetTransform();
    Transform* local = SceneObject::Create("local")->GetTransform();
    stays->SetLocalPosition({1, 2, 3});
    local->SetLocalPosition({1, 2, 3});

    // With true the world values stay and the local ones are recomputed: under a parent of scale
    // 2, a world scale of 1 needs a local scale of 0.5.
    stays->SetParent(p, true);
    ExpectNear(stays->GetPosition(), {1, 2, 3});
    ExpectNear(stays->GetLossyScale(), {1, 1, 1});
    EXPECT_TRUE(Quaternion::SameRotation(stays->GetRotation(), Quaternion::Identity()));
    // With false the local numbers stay, so the object jumps in the world to wherever the parent
    // maps them.
    local->SetParent(p, false);
    EXPECT_EQ(local->GetLocalPosition(), Vector3(1, 2, 3));
    ExpectNear(local->GetPosition(), p->TransformPoint({1, 2, 3}));

    // Cycles and self-parenting are refused.
    p->SetParent(stays);
    p->SetParent(p);
    EXPECT_EQ(p->GetParent(), nullptr);
    EXPECT_EQ(CountLog(LogLevel::Error, "inside that object's hierarchy"), 2);
    EXPECT_EQ(p->GetChildCount(), 2);
    EXPECT_EQ(p->GetChild(1), local);
    EXPECT_EQ(p->GetChild(2), nullptr);
    EXPECT_TRUE(local->IsChildOf(p));
    EXPECT_EQ(local->GetRoot(), p);
}

TEST_F(TransformTest, SiblingOrderAndNotifications)
{
    Probe* parent = AddProbe("parent");
    Transform* t = parent->GetTransform();
    Transform* a = SceneObject::Create("a", t)->GetTransform();
    Transform* b = SceneObject::Create("b", t)->GetTransform();
    Transform* c = SceneObject::Create("c", t)->GetTransform();
    std::vector<std::pair<std::string, Transform::Change>> changes;
    int id = Transform::AddChangeListener([&](Transform& x, Transform::Change change) {
        if (change != Transform::Change::Geometry)
            changes.push_back({x.GetName(), change});
    });
    // Empties the journal, so the entries from creating the three children do not count towards
    // the six expected below.
    Take();

    struct Step
    {
        Transform* moved;
        int index;
        std::string order;
    } steps[] = {
        {c, 0, "cab"}, {c, 0, "cab"}, {c, 99, "abc"}, {a, -5, "abc"}, {b, 0, "bac"}, {a, 2, "bca"},
    };
    // Each step starts from the order the previous one left. Indices are clamped: 99 means last
    // and -5 means first. The repeated move of c and the move of a to -5 leave the order as it
    // was.
    for (const Step& s : steps)
    {
        s.moved->SetSiblingIndex(s.index);
        std::string order;
        for (Transform* child : t->GetChildren())
            order += child->GetName();
        EXPECT_EQ(order, s.order);
    }
    EXPECT_EQ(a->GetSiblingIndex(), 2);
    c->SetAsFirstSibling();
    b->SetAsLastSibling();
    EXPECT_EQ(t->GetChild(0), c);
    EXPECT_EQ(t->GetChild(2), b);
    // Only real moves notify: cab, abc, bac, bca, c first, b last = 6.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "parent.ChildrenChanged"), 6);
    // Each real move reports twice, first SiblingOrder for the moved child and then Children for
    // its parent, so 6 moves give 12 entries.
    EXPECT_EQ(changes.size(), 12u);
    EXPECT_EQ(changes[0].first, "c");
    EXPECT_EQ(changes[0].second, Transform::Change::SiblingOrder);
    EXPECT_EQ(changes[1].first, "parent");
    EXPECT_EQ(changes[1].second, Transform::Change::Children);
    // The listener refers to the local list, so it must not outlive this test.
    Transform::RemoveChangeListener(id);

    // Roots are ordered within their scene.
    Transform* r2 = SceneObject::Create("r2")->GetTransform();
    r2->SetAsFirstSibling();
    EXPECT_EQ(Scene::GetActive().GetRootObjects().front(), r2->GetSceneObject());
    // The parent has no parent of its own, so its index counts scene roots, and r2 going first
    // pushes it from 0 to 1.
    EXPECT_EQ(t->GetSiblingIndex(), 1);
}

TEST_F(TransformTest, FindByPath)
{
    Transform* root = SceneObject::Create("root")->GetTransform();
    Transform* panel = SceneObject::Create("Panel", root)->GetTransform();
    Transform* title = SceneObject::Create("Title", panel)->GetTransform();
    SceneObject::Create("Title", panel); // the first of two names wins
    EXPECT_EQ(root->Find("Panel/Title"), title);
    EXPECT_EQ(root->Find("Panel"), panel);
    // Empty path segments are skipped, but a wholly empty path finds nothing, not the start
    // object.
    EXPECT_EQ(root->Find("Panel//Title"), title);
    // Each segment matches direct children only; Title is a grandchild of root and needs its full
    // path.
    EXPECT_EQ(root->Find("Title"), nullptr);
    EXPECT_EQ(root->Find("Panel/Nope"), nullptr);
    EXPECT_EQ(root->Find(""), nullptr);
}
