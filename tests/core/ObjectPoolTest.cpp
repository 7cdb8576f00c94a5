/*
 * Checks the pool of reusable objects and the class pool that makes default-constructed ones. A
 * pool gets a function that makes an object and, optionally, one action for each Get and one for
 * each accepted Release. Objects go through Get, Release and Get again, while counters and lists
 * captured by reference record what the pool did. The tests compare handles, so they tell a reused
 * object from a new one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "orvia/core/ClassPool.h"
#include "orvia/core/ObjectPool.h"

namespace
{

using Orvia::ClassPool;
using Orvia::ObjectPool;

struct Item
{
    // A value other than zero, so the class pool test can tell the member's default from zeroed
    // memory.
    int value = 7;
};
using ItemPtr = std::shared_ptr<Item>;

// What a pool made, handed out and took back.
struct Recorder
{
    int created = 0;
    std::vector<ItemPtr> got;
    std::vector<ItemPtr> released;
};

TEST(ObjectPoolTest, LastReleasedIsHandedOutFirstThenNewOnesAreMade)
{
    Recorder r;
    ObjectPool<ItemPtr> pool([&r] {
        ++r.created;
        return std::make_shared<Item>();
    });
    ItemPtr a = pool.Get();
    ItemPtr b = pool.Get();
    EXPECT_EQ(r.created, 2);
    pool.Release(a);
    pool.Release(b);
    EXPECT_EQ(pool.Count(), 2u);
    // Free objects come back in reverse order: a then b went in, so b then a come out, and the
    // make function is not called until both are gone.
    EXPECT_EQ(pool.Get(), b);
    EXPECT_EQ(pool.Get(), a);
    EXPECT_EQ(r.created, 2);
    ItemPtr c = pool.Get();
    EXPECT_EQ(r.created, 3);
    EXPECT_NE(c, a);
    EXPECT_NE(c, b);
}

TEST(ObjectPoolTest, SecondReleaseOfTheSameObjectIsIgnored)
{
    Recorder r;
    ObjectPool<ItemPtr> pool(
        [&r] {
            ++r.created;
            return std::make_shared<Item>();
        },
        {}, [&r](const ItemPtr& p) { r.released.push_back(p); });
    ItemPtr a = pool.Get();
    pool.Release(a);
    pool.Release(a);
    EXPECT_EQ(r.released.size(), 1u);
    EXPECT_EQ(pool.Get(), a);
    // Had the second Release stored the object again, this Get would hand out the same one to two
    // owners.
    ItemPtr second = pool.Get();
    EXPECT_NE(second, a);
    EXPECT_EQ(r.created, 2);
}

TEST(ObjectPoolTest, ActionsRunOnEveryGetAndEveryTakenRelease)
{
    Recorder r;
    ObjectPool<ItemPtr> pool(
        [&r] {
            ++r.created;
            return std::make_shared<Item>();
        },
        [&r](const ItemPtr& p) { r.got.push_back(p); }, [&r](const ItemPtr& p) { r.released.push_back(p); });
    ItemPtr a = pool.Get(); // made
    pool.Release(a);
    ItemPtr again = pool.Get(); // reused
    pool.Release(again);
    pool.Release(again); // ignored
    // Three Release calls give two entries: the ignored one must not run the action.
    EXPECT_EQ(r.got, (std::vector<ItemPtr>{a, a}));
    EXPECT_EQ(r.released, (std::vector<ItemPtr>{a, a}));
}

TEST(ObjectPoolTest, EmptyHandleIsNeverTakenIn)
{
    ObjectPool<ItemPtr> pool([] { return std::make_shared<Item>(); });
    pool.Release(nullptr);
    EXPECT_EQ(pool.Count(), 0u);
    EXPECT_NE(pool.Get(), nullptr);
}

TEST(ObjectPoolTest, ReleaseWhoseActionThrowsCanBeRepeated)
{
    bool fail = true;
    ObjectPool<ItemPtr> pool([] { return std::make_shared<Item>(); }, {},
                             [&fail](const ItemPtr&) {
                                 if (fail)
                                     throw std::runtime_error("release failed");
                             });
    ItemPtr a = pool.Get();
    EXPECT_THROW(pool.Release(a), std::runtime_error);
    // The action failed, so the object must not count as free; otherwise the repeated Release
    // below would be ignored as a duplicate.
    EXPECT_EQ(pool.Count(), 0u);
    fail = false;
    pool.Release(a);
    EXPECT_EQ(pool.Get(), a);
}

TEST(ObjectPoolTest, DisposeForgetsFreeObjectsOnce)
{
    int created = 0;
    ObjectPool<ItemPtr> pool([&created] {
        ++created;
        return std::make_shared<Item>();
    });
    ItemPtr a = pool.Get();
    pool.Release(a);
    pool.Dispose();
    pool.Dispose();
    EXPECT_EQ(pool.Count(), 0u);
    // The pool no longer knows the object, so Get makes a second one even though the first still
    // exists.
    EXPECT_NE(pool.Get(), a);
    EXPECT_EQ(created, 2);
    // Forgotten objects can be taken in again.
    pool.Release(a);
    EXPECT_EQ(pool.Get(), a);
}

TEST(ObjectPoolTest, PoolOfPlainValuesUsesValueIdentity)
{
    int next = 100;
    ObjectPool<int> pool([&next] { return next++; });
    EXPECT_EQ(pool.Get(), 100);
    pool.Release(5);
    pool.Release(5);
    pool.Release(0); // 0 is a value here, not an empty handle
    // The second 5 was ignored as a duplicate, leaving 5 and 0. They come out last in, first out,
    // and then the make function continues at 101.
    EXPECT_EQ(pool.Get(), 0);
    EXPECT_EQ(pool.Get(), 5);
    EXPECT_EQ(pool.Get(), 101);
}

TEST(ClassPoolTest, MakesDefaultConstructedObjectsAndReusesThem)
{
    int resets = 0;
    // The release action restores the default, because a reused object is not constructed again:
    // the 1 written below would otherwise reach the next user.
    ClassPool<Item> pool({}, [&resets](const ItemPtr& p) {
        ++resets;
        p->value = 7;
    });
    ItemPtr a = pool.Get();
    ItemPtr b = pool.Get();
    EXPECT_EQ(a->value, 7);
    EXPECT_NE(a, b);
    a->value = 1;
    pool.Release(a);
    ItemPtr again = pool.Get();
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->value, 7);
    EXPECT_EQ(resets, 1);
}

} // namespace
