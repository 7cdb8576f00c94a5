/*
 * Checks how SceneObjectPool lends out objects built from templates and how ObjectCache ties keys
 * to live objects. SetUp writes two small templates below game/Resources, and the tests name them
 * relative to that folder, as in "Cells/Cell.tmpl". The tests take objects from borrow to return
 * and back, then through the irregular cases: a second return, destruction while free, an object
 * from elsewhere, a disposed pool. Where an object is expected to die, an Engine::Ref is held and
 * tested, because it turns false on destruction while a raw pointer would dangle.
 */
#include "tests/assets/AssetsFixture.h"

#include "orvia/assets/ObjectCache.h"
#include "orvia/assets/PoolObject.h"
#include "orvia/assets/SceneObjectPool.h"
#include "platform/engine/TextAsset.h"
#include "platform/engine/Transform.h"

namespace AssetsTest
{
namespace
{

using Engine::SceneObject;
using Orvia::SceneObjectPool;

class PoolsTest : public AssetsFixture
{
protected:
    void SetUp() override
    {
        AssetsFixture::SetUp();
        Write("game/Resources/Cells/Cell.tmpl", "object Cell {\n}\n");
        Write("game/Resources/Cells/Row.tmpl", "object Row {\n}\n");
    }
};

TEST_F(PoolsTest, BorrowReturnBorrowGivesTheSameObjectAndResetsItEachTime)
{
    SceneObjectPool pool("Cells");
    ASSERT_NE(pool.GetContainer(), nullptr);
    EXPECT_EQ(pool.GetContainer()->GetName(), "#GOP#Cells");
    EXPECT_FALSE(pool.GetContainer()->IsActiveSelf());
    EXPECT_TRUE(Engine::Object::IsSurvivingSceneChange(pool.GetContainer()));
    int resets = 0;
    auto reset = [&](SceneObject*) { ++resets; };
    SceneObject* a = pool.BorrowObject("Cells/Cell.tmpl", reset);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->GetComponent<Orvia::PoolObject>()->value, "Cells/Cell.tmpl");
    EXPECT_EQ(a->GetTransform()->GetParent(), pool.GetContainer()->GetTransform());
    // Detaches the object as a borrower might, so that the parent check after the return shows
    // ReturnObject moving it back under the container.
    a->GetTransform()->SetParent(nullptr);
    pool.ReturnObject(a);
    EXPECT_EQ(a->GetTransform()->GetParent(), pool.GetContainer()->GetTransform());
    EXPECT_EQ(pool.BorrowObject("Cells/Cell.tmpl", reset), a);
    // One run for the newly built object and one for the reused one: the callback belongs to each
    // borrow, not just to reuse.
    EXPECT_EQ(resets, 2);
}

TEST_F(PoolsTest, ASecondReturnDoesNotHandTheObjectOutTwice)
{
    SceneObjectPool pool("Cells");
    SceneObject* a = pool.BorrowObject("Cells/Cell.tmpl");
    pool.ReturnObject(a);
    pool.ReturnObject(a);
    // Two returns leave one free entry. With two entries, both borrows below would get the same
    // object and two users would share it.
    EXPECT_EQ(pool.FreeCount("Cells/Cell.tmpl"), 1u);
    SceneObject* first = pool.BorrowObject("Cells/Cell.tmpl");
    SceneObject* second = pool.BorrowObject("Cells/Cell.tmpl");
    EXPECT_EQ(first, a);
    EXPECT_NE(second, a);
}

TEST_F(PoolsTest, AFreeObjectDestroyedBehindThePoolsBackIsNeverHandedOut)
{
    SceneObjectPool pool("Cells");
    SceneObject* a = pool.BorrowObject("Cells/Cell.tmpl");
    pool.ReturnObject(a);
    // The free list still has an entry for this object, so the next borrow has to notice that it
    // is dead and build another.
    Engine::Object::DestroyImmediate(a);
    SceneObject* b = pool.BorrowObject("Cells/Cell.tmpl");
    ASSERT_NE(b, nullptr);
    // Tests that b is alive rather than that it differs from a, since a new object may be given
    // the address of the old one.
    EXPECT_TRUE(Engine::Ref<SceneObject>(b));
}

TEST_F(PoolsTest, ForeignObjectsAreDestroyed)
{
    SceneObjectPool pool("A"), other("B");
    // Both pools now know the same path, so the path alone cannot tell ReturnObject which pool an
    // object belongs to.
    pool.BorrowObject("Cells/Cell.tmpl"); // gives the path a stack here
    Engine::Ref<SceneObject> fromOther(other.BorrowObject("Cells/Cell.tmpl"));
    Engine::Ref<SceneObject> plain(SceneObject::Create("plain"));
    pool.ReturnObject(fromOther.Get());
    pool.ReturnObject(plain.Get());
    // The refs are read after a frame has run, which leaves room for a destruction that is not
    // immediate.
    Frames(1);
    EXPECT_FALSE(fromOther);
    EXPECT_FALSE(plain);
    EXPECT_EQ(pool.FreeCount("Cells/Cell.tmpl"), 0u);
}

TEST_F(PoolsTest, MissingTemplatesAndDisposedPools)
{
    SceneObjectPool pool("Cells");
    EXPECT_THROW(pool.BorrowObject("Cells/None.tmpl"), std::invalid_argument);

    int completed = 0;
    pool.BorrowObjectAsync("Cells/Row.tmpl", {}, [&](SceneObject* go) {
        ++completed;
        EXPECT_NE(go, nullptr);
    });
    Frames(8);
    EXPECT_EQ(completed, 1);

    Engine::Ref<SceneObject> container(pool.GetContainer());
    Engine::Ref<SceneObject> handedOut(pool.BorrowObject("Cells/Cell.tmpl"));
    // Moves the object out of the container, so that it outlives the container's destruction in
    // Dispose and can be returned afterwards.
    handedOut->GetTransform()->SetParent(nullptr);
    // This request is still pending when Dispose runs, so a late callback would raise the count
    // from 1 to 2.
    pool.BorrowObjectAsync("Cells/Row.tmpl", {}, [&](SceneObject*) { ++completed; });
    pool.Dispose();
    Frames(8);
    EXPECT_EQ(completed, 1) << "no callback after Dispose";
    EXPECT_FALSE(container);
    ASSERT_TRUE(handedOut);
    pool.ReturnObject(handedOut.Get());
    Frames(1);
    EXPECT_FALSE(handedOut) << "returned after Dispose: destroyed";
}

TEST_F(PoolsTest, ObjectCacheForgetsDestroyedObjects)
{
    using Orvia::ObjectCache;
    ObjectCache::Clear();
    SceneObject* a = SceneObject::Create("a");
    SceneObject* b = SceneObject::Create("b");
    ObjectCache::SetObject("k", a);
    EXPECT_EQ(ObjectCache::GetObject("k"), a);
    ObjectCache::RemoveObject("k");
    EXPECT_EQ(ObjectCache::GetObject("k"), nullptr);
    ObjectCache::SetObject("k", b);
    EXPECT_EQ(ObjectCache::GetObject("k"), b);
    ObjectCache::SetObject("k", a);
    EXPECT_EQ(ObjectCache::GetObject("k"), a) << "an entry is pointed at the new object";
    Engine::Object::DestroyImmediate(a);
    EXPECT_EQ(ObjectCache::GetObject("k"), nullptr);
    EXPECT_EQ(ObjectCache::Count(), 0u) << "the dead key is dropped";
}

} // namespace
} // namespace AssetsTest
