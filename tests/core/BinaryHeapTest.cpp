/*
 * Checks a binary heap through its public calls: the order elements leave in, how its array grows,
 * what it does when empty and how it closes a gap in the middle. The heap gets a three-way compare
 * function and keeps its elements in slots counted from 1, the parent of slot i being slot i / 2.
 * Small helpers read a heap through ForEach, either to test parents against children, or as sorted
 * contents, or in raw array order. Fixed cases pin exact layouts, and a long seeded run then
 * compares the heap with a multiset.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "orvia/core/BinaryHeap.h"
#include "orvia/core/InvalidOperationException.h"

namespace
{

using Orvia::BinaryHeap;

int CompareInts(const int& l, const int& r) { return l < r ? -1 : (l > r ? 1 : 0); }

using IntHeap = BinaryHeap<int>;

// Every parent compares before or equal to its children.
void ExpectHeapOrder(const IntHeap& heap)
{
    // The leading 0 fills slot 0, so an index here equals the heap's slot number and i / 2 is the
    // parent. This relies on ForEach visiting the slots in array order.
    std::vector<int> items{0};
    heap.ForEach([&items](int v) { items.push_back(v); });
    // Starts at 2 because slot 1 is the root and has no parent.
    for (size_t i = 2; i < items.size(); ++i)
        ASSERT_LE(items[i / 2], items[i]) << "slot " << i;
}

// Sorted, so the result depends on the elements and their duplicates, not on the layout they
// happen to have.
std::vector<int> Contents(const IntHeap& heap)
{
    std::vector<int> items;
    heap.ForEach([&items](int v) { items.push_back(v); });
    std::sort(items.begin(), items.end());
    return items;
}

TEST(BinaryHeapTest, PeekAndPopOnEmptyHeapFailWithFixedMessage)
{
    IntHeap heap(CompareInts);
    const std::string expected =
        "InvalidOperationException: Operation is not valid due to the current state of the object";
    // The unary plus turns each lambda into a plain function pointer. Without it the two would
    // have different types and the list's type could not be deduced.
    for (auto op : {+[](IntHeap& h) { h.Peek(); }, +[](IntHeap& h) { h.Pop(); }})
    {
        try
        {
            op(heap);
            FAIL() << "no exception";
        }
        catch (const Orvia::InvalidOperationException& e)
        {
            EXPECT_EQ(e.what(), expected);
        }
    }
    // A heap emptied by Pop must fail in the same way as one that was never filled.
    heap.Insert(1);
    heap.Pop();
    EXPECT_THROW(heap.Peek(), Orvia::InvalidOperationException);
}

TEST(BinaryHeapTest, ArrayStartsWithOneSlotAndDoublesWhenAnInsertNeedsMore)
{
    IntHeap heap(CompareInts);
    EXPECT_EQ(heap.capacity(), 1u);
    // Slot 0 takes up space, so n elements need n + 1 slots: the 4th insert needs 5 and takes the
    // array from 4 to 8, the 8th needs 9 and takes it from 8 to 16.
    const size_t expected[] = {2, 4, 4, 8, 8, 8, 8, 16};
    for (int i = 0; i < 8; ++i)
    {
        heap.Insert(10 - i);
        EXPECT_EQ(heap.capacity(), expected[i]) << "after insert " << i + 1;
    }
    // Clear drops the elements but keeps the grown array.
    heap.Clear();
    EXPECT_EQ(heap.count(), 0);
    EXPECT_EQ(heap.capacity(), 16u);
    heap.Insert(3);
    EXPECT_EQ(heap.Peek(), 3);
}

std::vector<int> ArrayOrder(const IntHeap& heap)
{
    std::vector<int> items;
    heap.ForEach([&items](int v) { items.push_back(v); });
    return items;
}

TEST(BinaryHeapTest, RemoveAtMovesTheLastElementUpOrDownOrLeavesIt)
{
    struct Case
    {
        int slot;
        int removed;
        std::vector<int> after;
    };
    // Inserting 1 5 2 6 7 3 4 in that order gives the array 1 | 5 2 | 6 7 3 4.
    const Case cases[] = {
        {5, 7, {1, 4, 2, 6, 5, 3}}, // 4 lands below 5 and moves up
        {3, 2, {1, 5, 3, 6, 7, 4}}, // 4 lands above 3 and moves down
        {2, 5, {1, 4, 2, 6, 7, 3}}, // 4 lands between 1 and its children: stays
        {7, 4, {1, 5, 2, 6, 7, 3}}, // the last slot: nothing moves
        {1, 1, {2, 5, 3, 6, 7, 4}}, // the root: 4 moves down the smaller side
    };
    for (const Case& c : cases)
    {
        IntHeap heap(CompareInts);
        for (int v : {1, 5, 2, 6, 7, 3, 4})
            heap.Insert(v);
        // The expected arrays below hold only for this starting layout, so it is checked first.
        ASSERT_EQ(ArrayOrder(heap), (std::vector<int>{1, 5, 2, 6, 7, 3, 4}));
        EXPECT_EQ(heap.RemoveAt(c.slot), c.removed) << "slot " << c.slot;
        EXPECT_EQ(ArrayOrder(heap), c.after) << "slot " << c.slot;
    }
    IntHeap heap(CompareInts);
    heap.Insert(1);
    // Valid slots run from 1 to count(); with one element, 0 and 2 lie just outside on either
    // side.
    EXPECT_THROW(heap.RemoveAt(0), std::out_of_range);
    EXPECT_THROW(heap.RemoveAt(2), std::out_of_range);
}

TEST(BinaryHeapTest, ElementEqualToItsNewParentStaysWhereItLands)
{
    // Compared by the tens only: 20 and 21 are equal. Removing slot 2 brings 21 under the root
    // 20; it compares 0 with its parent and must not be swapped above it.
    IntHeap heap([](const int& l, const int& r) { return CompareInts(l / 10, r / 10); });
    for (int v : {20, 25, 20, 30, 31, 29, 21})
        heap.Insert(v);
    ASSERT_EQ(ArrayOrder(heap), (std::vector<int>{20, 25, 20, 30, 31, 29, 21}));
    heap.RemoveAt(2);
    EXPECT_EQ(ArrayOrder(heap), (std::vector<int>{20, 21, 20, 30, 31, 29}));
}

TEST(BinaryHeapTest, RandomInsertsAndRemovalsMatchASortedReference)
{
    std::mt19937 random(12345);
    IntHeap heap(CompareInts);
    std::multiset<int> reference;
    for (int step = 0; step < 20000; ++step)
    {
        // 0 to 4 insert, 5 and 6 pop, 7 and 8 remove by slot, 9 looks up and removes by value. An
        // empty reference forces an insert, which also keeps the modulo by count() below from
        // dividing by zero.
        int op = static_cast<int>(random() % 10);
        if (op < 5 || reference.empty())
        {
            int v = static_cast<int>(random() % 50); // small range: many equal elements
            heap.Insert(v);
            reference.insert(v);
        }
        else if (op < 7)
        {
            ASSERT_EQ(heap.Peek(), *reference.begin());
            ASSERT_EQ(heap.Pop(), *reference.begin());
            reference.erase(reference.begin());
        }
        else if (op < 9)
        {
            int slot = 1 + static_cast<int>(random() % static_cast<unsigned>(heap.count()));
            int removed = heap.RemoveAt(slot);
            auto it = reference.find(removed);
            ASSERT_NE(it, reference.end());
            // Erasing by iterator drops one copy; erasing by value would drop all equal ones and
            // lose step with the heap.
            reference.erase(it);
        }
        else
        {
            int v = static_cast<int>(random() % 50);
            bool present = reference.count(v) > 0;
            ASSERT_EQ(heap.Contains(v), present);
            ASSERT_EQ(heap.Remove(v), present);
            if (present)
                reference.erase(reference.find(v));
        }
        ASSERT_EQ(heap.count(), static_cast<int>(reference.size()));
        if (step % 97 == 0)
        {
            ExpectHeapOrder(heap);
            ASSERT_EQ(Contents(heap), std::vector<int>(reference.begin(), reference.end()));
        }
    }
    std::vector<int> drained;
    while (heap.count() > 0)
        drained.push_back(heap.Pop());
    EXPECT_EQ(drained, std::vector<int>(reference.begin(), reference.end()));
}

} // namespace
