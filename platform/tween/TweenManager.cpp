/*
 * Makes tweens out of pooled objects, advances them once per Update and applies global operations
 * to those a selector picks. A maker checks its arguments, takes an object with Acquire,
 * initialises it and puts it in the list of its update type; the caller gets a handle of slot and
 * generation that Resolve checks. Death only blanks the list entry and queues the object in
 * m_Dead, so loops in progress keep valid indices and pointers. The next Update that is not nested
 * reclaims the dead and closes the gaps before it moves anything. User callbacks can re-enter
 * nearly every method here, which is why frees, reuse and list shrinking wait for that point.
 */
#include "platform/tween/TweenManager.h"

#include "platform/engine/Log.h"
#include "platform/tween/PathTweener.h"
#include "platform/tween/RotationTweener.h"
#include "platform/tween/SequenceObject.h"
#include "platform/tween/StringTweener.h"
#include "platform/tween/ValueTweener.h"
#include "platform/tween/VectorArrayTweener.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace TweenEngine
{
using Detail::TweenObject;

namespace
{
// Also turns an infinite delta into a finite one, so that a time scale of 0 gives 0 and not NaN
// (infinity times 0).
constexpr double kMaxDelta = 1e9;

float CleanDelta(float dt)
{
    // Written as a negated "greater than" because each comparison with NaN is false: NaN ends up
    // here together with 0 and negative deltas.
    if (!(dt > 0.0f))
        return 0.0f;
    return dt > float(kMaxDelta) ? float(kMaxDelta) : dt;
}

bool Matches(const TweenObject& t, const TweenId& sel)
{
    // Two empty ids compare equal, so without this test an empty selector would pick the tweens
    // that have an empty id.
    if (sel.IsEmpty())
        return false;
    if (t.m_Id == sel)
        return true;
    // AsObject gives null for numbers and strings, so only an object selector goes on to be
    // compared with the target.
    const void* object = sel.AsObject();
    return object && t.m_Target == object;
}

// Runs before Acquire in each maker, so a refused call takes nothing out of a pool and leaves no
// half-made tween behind.
template <class F> void RequireCallable(const F& f, const char* what)
{
    if (!f)
        throw std::invalid_argument(std::string("a tween needs a ") + what);
}
} // namespace

TweenManager::TweenManager() { m_Slots.resize(1); } // slot 0 stays empty: a default handle never resolves

// The slots own the objects, whether listed, dead or pooled; the lists, m_Dead and m_Pools only
// borrow pointers. Deleting through the slots therefore frees each object once. Slot 0 and
// recycled slots hold null, which delete accepts.
TweenManager::~TweenManager()
{
    for (Slot& s : m_Slots)
        delete s.object;
}

TweenManager& TweenManager::Default()
{
    static TweenManager manager;
    return manager;
}

// PoolKindOf calls this once for each tween class, the first time that class is asked for, and
// keeps the number. The counter is shared by all managers in the process, so one manager's m_Pools
// may have empty entries for kinds that only another has used.
uint16_t TweenManager::NextPoolKind()
{
    static uint16_t next = 0;
    return next++;
}

// NaN and infinity are refused; a negative duration such as -2 becomes 0.
float TweenManager::CheckDuration(float duration)
{
    if (std::isnan(duration) || std::isinf(duration))
        throw std::invalid_argument("a tween duration must be a finite number");
    return duration < 0.0f ? 0.0f : duration;
}

// Takes a pooled object of exactly this class, or allocates one and gives it a slot. The object is
// not in any update list yet: the caller must initialise it and then call List, or neither Update
// nor the global operations will reach it.
template <class T> T* TweenManager::Acquire()
{
    uint16_t kind = PoolKindOf<T>();
    if (kind >= m_Pools.size())
        m_Pools.resize(kind + 1);
    // Taken after the resize, which may move the inner vectors and would leave an earlier
    // reference dangling.
    auto& pool = m_Pools[kind];
    T* object;
    if (!pool.empty())
    {
        // The cast is sound because a pool holds a single class: Reclaim files each object under
        // the kind it was given when allocated.
        object = static_cast<T*>(pool.back());
        pool.pop_back();
    }
    else
    {
        object = new T();
        // Manager, pool kind and slot are set once here; an object keeps them while it goes
        // between live and pooled.
        object->m_Manager = this;
        object->m_PoolKind = kind;
        uint32_t slot;
        if (!m_FreeSlots.empty())
        {
            slot = m_FreeSlots.back();
            m_FreeSlots.pop_back();
        }
        else
        {
            slot = static_cast<uint32_t>(m_Slots.size());
            m_Slots.emplace_back();
        }
        m_Slots[slot].object = object;
        object->m_Slot = slot;
        // A recycled slot goes on from the generation after its last occupant's, so a handle to
        // the freed object does not resolve to this one.
        object->m_Generation = m_Slots[slot].nextGeneration;
    }
    object->ResetSettings();
    return object;
}

// The stored index lets Unlist find the entry without a search. Appending also means that a tween
// added during an Update lies beyond the count that loop took at its start.
void TweenManager::List(TweenObject* tween)
{
    auto& list = m_Lists[static_cast<int>(tween->m_UpdateType)];
    tween->m_ListIndex = static_cast<int32_t>(list.size());
    list.push_back(tween);
}

// Blanks the entry instead of erasing it, since Update may be walking this very list; erasing
// would shift later tweens and make the loop skip one. Compact removes the gap later. An index of
// -1 means not listed, so a second call does nothing.
void TweenManager::Unlist(TweenObject* tween)
{
    if (tween->m_ListIndex < 0)
        return;
    m_Lists[static_cast<int>(tween->m_UpdateType)][tween->m_ListIndex] = nullptr;
    tween->m_ListIndex = -1;
    m_ListsDirty = true;
}

// Moves a listed tween to the end of the list for its new type. One that is not listed only has
// the type recorded.
void TweenManager::Relist(TweenObject* tween, UpdateType type)
{
    if (tween->m_UpdateType == type)
        return;
    bool listed = tween->m_ListIndex >= 0;
    // Must come before the type changes: Unlist uses m_UpdateType to choose the list, and with the
    // new type it would blank some other tween's entry or index past the end.
    Unlist(tween);
    tween->m_UpdateType = type;
    if (listed)
        List(tween);
}

// The object is not pooled at once, because the update or operation that killed it may still hold
// its pointer. It stays in m_Dead until Reclaim.
void TweenManager::OnDied(TweenObject* tween)
{
    Unlist(tween);
    m_Dead.push_back(tween);
}

// Turns a handle into its object, or null when the slot is out of range or empty, the tween is no
// longer active, or the slot has moved on to another generation. Slot 0 is what a default handle
// carries.
TweenObject* TweenManager::Resolve(uint32_t slot, uint32_t generation) const
{
    if (slot == 0 || slot >= m_Slots.size())
        return nullptr;
    TweenObject* object = m_Slots[slot].object;
    return object && object->m_Active && object->m_Generation == generation ? object : nullptr;
}

// Makes the dead reusable. Call it only outside updates and callbacks, as Update and Clear do,
// since code further up the stack could otherwise see its object reused or deleted.
void TweenManager::Reclaim()
{
    for (TweenObject* t : m_Dead)
    {
        t->ReleaseResources();
        t->m_Parent = nullptr;
        m_Pools[t->m_PoolKind].push_back(t);
    }
    m_Dead.clear();
    // Done after the dead have reached the pools, so a pending destroy frees them too.
    if (m_DestroyPending)
        DestroyPooled();
}

// Frees the pooled objects and gives their slots back; live tweens are untouched.
void TweenManager::DestroyPooled()
{
    m_DestroyPending = false;
    for (auto& pool : m_Pools)
    {
        for (TweenObject* t : pool)
        {
            Slot& s = m_Slots[t->m_Slot];
            s.object = nullptr;
            // Skips 0 when the counter wraps: after 4294967295 comes 1.
            s.nextGeneration = t->m_Generation + 1 == 0 ? 1 : t->m_Generation + 1;
            m_FreeSlots.push_back(t->m_Slot);
            delete t;
        }
        pool.clear();
        pool.shrink_to_fit();
    }
}

// Closes the gaps left by Unlist while keeping the order: A, null, B becomes A at 0 and B at 1,
// with size 2. Indices move, so it must not run while a list is being walked.
void TweenManager::Compact()
{
    if (!m_ListsDirty)
        return;
    m_ListsDirty = false;
    for (auto& list : m_Lists)
    {
        size_t w = 0;
        for (size_t r = 0; r < list.size(); ++r)
        {
            if (TweenObject* t = list[r])
            {
                // Without the new index, a later Unlist would blank a neighbour's entry.
                t->m_ListIndex = static_cast<int32_t>(w);
                list[w++] = t;
            }
        }
        list.resize(w);
    }
}

void TweenManager::Update(UpdateType type, float deltaTime, float unscaledDeltaTime)
{
    int index = static_cast<int>(type);
    // An enum made from a script's number can hold any value, and here it would index past
    // m_Lists.
    if (index < 0 || index >= kUpdateTypeCount)
        throw std::invalid_argument("unknown update type " + std::to_string(index));
    // A nested run would reclaim and compact under the loop or callback that is still active, so
    // it is refused with a warning.
    if (m_InUpdate || m_CallbackDepth > 0)
    {
        Engine::Log::Warning("TweenManager::Update called from inside a tween update or callback; ignored");
        return;
    }
    // Clears the flag on an exception as well; otherwise each later Update would be ignored as
    // nested.
    struct Guard
    {
        bool& flag;
        explicit Guard(bool& f) : flag(f) { flag = true; }
        ~Guard() { flag = false; }
    } guard(m_InUpdate);
    Reclaim();
    Compact();
    // Both deltas are worked out once, so a callback that changes the time scale affects the next
    // Update, not the rest of this one. With a delta of 0.02 and a scale of 2, tweens are given
    // 0.04.
    float scaled = CleanDelta(deltaTime) * m_TimeScale;
    float unscaled = CleanDelta(unscaledDeltaTime) * m_TimeScale;
    auto& list = m_Lists[index];
    // Counted up front, so tweens added by callbacks wait for the next Update. The list can grow
    // meanwhile but not shrink, as only Compact shortens it.
    size_t n = list.size();
    for (size_t i = 0; i < n; ++i)
    {
        // Read through the index each time because a callback's List may reallocate the vector. It
        // is null for a tween that died or changed its update type earlier in this pass.
        TweenObject* t = list[i];
        if (t)
            t->Update(t->m_Independent ? unscaled : scaled);
    }
}

// At 0 the tweens are still visited, with a delta of 0.
void TweenManager::SetTimeScale(float timeScale)
{
    if (std::isnan(timeScale) || std::isinf(timeScale))
        throw std::invalid_argument("a time scale must be a finite number");
    m_TimeScale = timeScale < 0.0f ? 0.0f : timeScale;
}

// A zero state would stay zero through every shift and xor and yield only zeros, so a seed of 0 is
// replaced by the same constant that a new manager starts with.
void TweenManager::SetRandomSeed(uint64_t seed) { m_Random = seed ? seed : 0x9E3779B97F4A7C15ull; }

uint64_t TweenManager::NextRandom()
{
    // xorshift64*: plenty for shakes and scrambled letters, and reproducible from a seed.
    m_Random ^= m_Random >> 12;
    m_Random ^= m_Random << 25;
    m_Random ^= m_Random >> 27;
    // The product is only the output; the stored state stays unmultiplied.
    return m_Random * 0x2545F4914F6CDD1Dull;
}

float TweenManager::RandomRange(float min, float max)
{
    // Keeps the top 53 bits, as many as a double holds exactly, and divides by 2 to the 53rd,
    // giving a u from 0 up to but not including 1. For a range of 2 to 6, u = 0.25 gives 3.
    // Rounding to float can still land on max itself.
    double u = double(NextRandom() >> 11) * (1.0 / 9007199254740992.0);
    return static_cast<float>(min + (max - min) * u);
}

// Tweens that died since the last Reclaim are not counted yet; AllocatedCount does include them.
size_t TweenManager::PooledCount() const
{
    size_t n = 0;
    for (auto& pool : m_Pools)
        n += pool.size();
    return n;
}

size_t TweenManager::AllocatedCount() const
{
    size_t n = 0;
    for (const Slot& s : m_Slots)
        n += s.object != nullptr;
    return n;
}

// --- making tweens ---

template <class T> Tweener TweenManager::MakeValue(Getter<T> getter, Setter<T> setter, T end, float duration)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::ValueTweener<T>>();
    t->Init(std::move(getter), std::move(setter), end, d);
    List(t);
    return Tweener(HandleOf(t));
}

// The template body is visible only in this source, so each type that TweenValue admits needs an
// instantiation here. A type added to the concept alone would compile in callers and then fail to
// link.
template Tweener TweenManager::MakeValue<float>(Getter<float>, Setter<float>, float, float);
template Tweener TweenManager::MakeValue<int>(Getter<int>, Setter<int>, int, float);
template Tweener TweenManager::MakeValue<Engine::Vector2>(Getter<Engine::Vector2>, Setter<Engine::Vector2>,
                                                          Engine::Vector2, float);
template Tweener TweenManager::MakeValue<Engine::Vector3>(Getter<Engine::Vector3>, Setter<Engine::Vector3>,
                                                          Engine::Vector3, float);
template Tweener TweenManager::MakeValue<Engine::Vector4>(Getter<Engine::Vector4>, Setter<Engine::Vector4>,
                                                          Engine::Vector4, float);
template Tweener TweenManager::MakeValue<Engine::Color>(Getter<Engine::Color>, Setter<Engine::Color>, Engine::Color,
                                                        float);
template Tweener TweenManager::MakeValue<Engine::Rect>(Getter<Engine::Rect>, Setter<Engine::Rect>, Engine::Rect, float);

Tweener TweenManager::ToText(Getter<std::string> getter, std::function<void(const std::string&)> setter,
                             std::string end, float duration, bool richText, ScrambleMode scramble,
                             std::string scrambleChars)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    // The enum may come from an unchecked number, so its range is tested here, before anything is
    // acquired.
    int mode = static_cast<int>(scramble);
    if (mode < 0 || mode > static_cast<int>(ScrambleMode::Custom))
        throw std::invalid_argument("unknown scramble mode " + std::to_string(mode));
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::StringTweener>();
    t->Init(std::move(getter), std::move(setter), std::move(end), d, richText, scramble, std::move(scrambleChars));
    List(t);
    return Tweener(HandleOf(t));
}

// Uses the same class as ToQuaternion, so both draw on one pool; the Init variant called decides
// how the end is read.
Tweener TweenManager::ToRotation(Getter<Engine::Quaternion> getter, Setter<Engine::Quaternion> setter,
                                 Engine::Vector3 endEuler, float duration, RotateMode mode)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    int m = static_cast<int>(mode);
    if (m < 0 || m > static_cast<int>(RotateMode::LocalAxisAdd))
        throw std::invalid_argument("unknown rotate mode " + std::to_string(m));
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::RotationTweener>();
    t->InitEuler(std::move(getter), std::move(setter), endEuler, d, mode);
    List(t);
    return Tweener(HandleOf(t));
}

Tweener TweenManager::ToQuaternion(Getter<Engine::Quaternion> getter, Setter<Engine::Quaternion> setter,
                                   Engine::Quaternion end, float duration)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::RotationTweener>();
    t->InitRotation(std::move(getter), std::move(setter), end, d);
    List(t);
    return Tweener(HandleOf(t));
}

Tweener TweenManager::ToPath(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter,
                             std::span<const Engine::Vector3> waypoints, float duration, PathType type, PathMode mode,
                             int resolution)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    // Tested before the span's data pointer is handed on, so Init gets at least one point.
    if (waypoints.empty())
        throw std::invalid_argument("a path needs at least one waypoint");
    int pt = static_cast<int>(type), pm = static_cast<int>(mode);
    if (pt < 0 || pt > static_cast<int>(PathType::CatmullRom))
        throw std::invalid_argument("unknown path type " + std::to_string(pt));
    if (pm < 0 || pm > static_cast<int>(PathMode::Sidescroller2D))
        throw std::invalid_argument("unknown path mode " + std::to_string(pm));
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::PathTweener>();
    t->Init(std::move(getter), std::move(setter), waypoints.data(), waypoints.size(), d, type, mode, resolution);
    List(t);
    return Tweener(HandleOf(t));
}

Tweener TweenManager::Shake(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter, float duration,
                            Engine::Vector3 strength, int vibrato, float randomness, bool fadeOut)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::VectorArrayTweener>();
    t->Init(std::move(getter), std::move(setter), d);
    // Follows Init, on an object already set up. The manager is passed along as the source of the
    // seeded random numbers for shakes.
    t->BuildShake(*this, d, strength, vibrato, randomness, fadeOut);
    List(t);
    return Tweener(HandleOf(t));
}

// Shares VectorArrayTweener and its pool with Shake; only the build step differs, and this one is
// given no random source.
Tweener TweenManager::Punch(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter, Engine::Vector3 punch,
                            float duration, int vibrato, float elasticity)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::VectorArrayTweener>();
    t->Init(std::move(getter), std::move(setter), d);
    t->BuildPunch(d, punch, vibrato, elasticity);
    List(t);
    return Tweener(HandleOf(t));
}

Tweener TweenManager::Jump(Getter<Engine::Vector3> getter, Setter<Engine::Vector3> setter, Engine::Vector3 end,
                           float jumpPower, int numJumps, float duration)
{
    RequireCallable(getter, "getter");
    RequireCallable(setter, "setter");
    float d = CheckDuration(duration);
    auto* t = Acquire<Detail::JumpTweener>();
    t->Init(std::move(getter), std::move(setter), end, jumpPower, numJumps, d);
    List(t);
    return Tweener(HandleOf(t));
}

// Listed at once like the tweens, so an empty sequence is already visited by the next Normal
// update.
Sequence TweenManager::CreateSequence()
{
    auto* s = Acquire<Detail::SequenceObject>();
    List(s);
    return Sequence(HandleOf(s));
}

// --- global operations ---

template <class Pred, class Op> int TweenManager::ForEach(Pred pred, Op op)
{
    // Gather first: the operations run callbacks, which may add, kill or reorder tweens.
    if (m_ScratchDepth >= m_Scratch.size())
        m_Scratch.emplace_back();
    // Each nesting level has its own list: an operation called from a callback fills the next one
    // and leaves this one alone. Adding at the end of a deque does not move its elements, so this
    // reference stays valid.
    auto& matches = m_Scratch[m_ScratchDepth++];
    // Gives the level back even if an operation throws. Clearing keeps the vector's capacity for
    // the next call at this depth.
    struct Pop
    {
        size_t& depth;
        std::vector<Match>& list;
        ~Pop()
        {
            list.clear();
            --depth;
        }
    } pop{m_ScratchDepth, matches};
    for (auto& list : m_Lists)
    {
        for (TweenObject* t : list)
        {
            // The generation is noted with the pointer so that the second pass can tell this tween
            // from a later use of the same object.
            if (t && t->m_Active && !t->m_Parent && pred(*t))
                matches.push_back({t, t->m_Generation});
        }
    }
    int count = 0;
    for (size_t i = 0; i < matches.size(); ++i)
    {
        Match m = matches[i];
        // An earlier operation's callback may have killed this tween. If killing A kills B in its
        // callback, B is skipped here and the outer call counts only A. Operations that return
        // false are not counted either.
        if (m.tween->m_Active && m.tween->m_Generation == m.generation && op(*m.tween))
            ++count;
    }
    return count;
}

// Walks the lists directly, without gathering, because the predicates only read and run no
// callbacks.
template <class Pred> int TweenManager::CountIf(Pred pred) const
{
    int count = 0;
    for (auto& list : m_Lists)
    {
        for (TweenObject* t : list)
        {
            if (t && t->m_Active && !t->m_Parent && pred(*t))
                ++count;
        }
    }
    return count;
}

// Kills the tweens that are live and top-level when it is called; any that a kill callback makes
// are not in the gathered list and survive. The result counts kills, not freed objects.
int TweenManager::Clear(bool destroy)
{
    int n = ForEach([](const TweenObject&) { return true; }, [](TweenObject& t) { return t.Kill(false); });
    if (destroy)
    {
        m_DestroyPending = true;
        // Inside an update or callback the objects may still be in use, so the flag stays set and
        // the next Update that is not nested frees them.
        if (!m_InUpdate && m_CallbackDepth == 0)
            Reclaim();
    }
    return n;
}

// These lambdas capture by reference, which is fine because ForEach and CountIf finish with them
// before returning.
#define ORVIA_TWEEN_BY(sel) [&](const TweenObject& t) { return Matches(t, sel); }
#define ORVIA_TWEEN_ALL [](const TweenObject&) { return true; }
// Needs parameters named target and id where it is used. It compares directly, not through
// Matches, so an empty id here picks tweens of that target whose id is empty.
#define ORVIA_TWEEN_PAIR [&](const TweenObject& t) { return t.m_Target == target && t.m_Id == id; }

int TweenManager::Complete(const TweenId& sel, bool withCallbacks)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [&](TweenObject& t) { return t.Complete(withCallbacks); });
}
int TweenManager::CompleteAll(bool withCallbacks)
{
    return ForEach(ORVIA_TWEEN_ALL, [&](TweenObject& t) { return t.Complete(withCallbacks); });
}
int TweenManager::Flip(const TweenId& sel)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [](TweenObject& t) { return t.Flip(); });
}
int TweenManager::FlipAll()
{
    return ForEach(ORVIA_TWEEN_ALL, [](TweenObject& t) { return t.Flip(); });
}
int TweenManager::Goto(const TweenId& sel, float to, bool andPlay)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [&](TweenObject& t) { return t.Goto(to, andPlay); });
}
int TweenManager::GotoAll(float to, bool andPlay)
{
    return ForEach(ORVIA_TWEEN_ALL, [&](TweenObject& t) { return t.Goto(to, andPlay); });
}
bool TweenManager::IsTweening(const TweenId& sel, bool alsoCheckIfIsPlaying) const
{
    // A tween's own playing flag decides, so one that is paused counts only when the second
    // argument is false.
    return CountIf([&](const TweenObject& t) { return Matches(t, sel) && (!alsoCheckIfIsPlaying || t.m_IsPlaying); }) >
           0;
}
int TweenManager::Kill(const TweenId& sel, bool complete)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [&](TweenObject& t) { return t.Kill(complete); });
}
// Exclusions are applied while gathering, before the first kill, so they do not protect a tween
// that some callback then kills itself. An empty id in the list excludes nothing.
int TweenManager::KillAll(bool complete, std::span<const TweenId> exclude)
{
    return ForEach(
        [&](const TweenObject& t) {
            for (const TweenId& e : exclude)
            {
                if (Matches(t, e))
                    return false;
            }
            return true;
        },
        [&](TweenObject& t) { return t.Kill(complete); });
}
int TweenManager::Pause(const TweenId& sel)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [](TweenObject& t) { return t.Pause(); });
}
int TweenManager::PauseAll()
{
    return ForEach(ORVIA_TWEEN_ALL, [](TweenObject& t) { return t.Pause(); });
}
int TweenManager::Play(const TweenId& sel)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [](TweenObject& t) { return t.Play(); });
}
int TweenManager::Play(const void* target, const TweenId& id)
{
    return ForEach(ORVIA_TWEEN_PAIR, [](TweenObject& t) { return t.Play(); });
}
int TweenManager::PlayAll()
{
    return ForEach(ORVIA_TWEEN_ALL, [](TweenObject& t) { return t.Play(); });
}
int TweenManager::PlayBackwards(const TweenId& sel)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [](TweenObject& t) { return t.PlayBackwards(); });
}
int TweenManager::PlayBackwards(const void* target, const TweenId& id)
{
    return ForEach(ORVIA_TWEEN_PAIR, [](TweenObject& t) { return t.PlayBackwards(); });
}
int TweenManager::PlayBackwardsAll()
{
    return ForEach(ORVIA_TWEEN_ALL, [](TweenObject& t) { return t.PlayBackwards(); });
}
int TweenManager::PlayForward(const TweenId& sel)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [](TweenObject& t) { return t.PlayForward(); });
}
int TweenManager::PlayForward(const void* target, const TweenId& id)
{
    return ForEach(ORVIA_TWEEN_PAIR, [](TweenObject& t) { return t.PlayForward(); });
}
int TweenManager::PlayForwardAll()
{
    return ForEach(ORVIA_TWEEN_ALL, [](TweenObject& t) { return t.PlayForward(); });
}
int TweenManager::Restart(const TweenId& sel, bool includeDelay, float changeDelayTo)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [&](TweenObject& t) { return t.Restart(includeDelay, changeDelayTo); });
}
int TweenManager::Restart(const void* target, const TweenId& id, bool includeDelay, float changeDelayTo)
{
    return ForEach(ORVIA_TWEEN_PAIR, [&](TweenObject& t) { return t.Restart(includeDelay, changeDelayTo); });
}
int TweenManager::RestartAll(bool includeDelay)
{
    // Passes the same -1 that Restart uses as its default for changeDelayTo.
    return ForEach(ORVIA_TWEEN_ALL, [&](TweenObject& t) { return t.Restart(includeDelay, -1.0f); });
}
int TweenManager::Rewind(const TweenId& sel, bool includeDelay)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [&](TweenObject& t) { return t.Rewind(includeDelay); });
}
int TweenManager::RewindAll(bool includeDelay)
{
    return ForEach(ORVIA_TWEEN_ALL, [&](TweenObject& t) { return t.Rewind(includeDelay); });
}
int TweenManager::SmoothRewind(const TweenId& sel)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [](TweenObject& t) { return t.SmoothRewind(); });
}
int TweenManager::SmoothRewindAll()
{
    return ForEach(ORVIA_TWEEN_ALL, [](TweenObject& t) { return t.SmoothRewind(); });
}
int TweenManager::TogglePause(const TweenId& sel)
{
    return ForEach(ORVIA_TWEEN_BY(sel), [](TweenObject& t) { return t.TogglePause(); });
}
int TweenManager::TogglePauseAll()
{
    return ForEach(ORVIA_TWEEN_ALL, [](TweenObject& t) { return t.TogglePause(); });
}
int TweenManager::TotalPlayingTweens() const
{
    return CountIf([](const TweenObject& t) { return t.m_IsPlaying; });
}
// Paused tweens count too, unlike in TotalPlayingTweens.
int TweenManager::TotalActiveTweens() const { return CountIf(ORVIA_TWEEN_ALL); }

// Handles come grouped by update type, in list order within each. They hold slot and generation,
// not pointers, so one kept past its tween's death fails in Resolve.
std::vector<Tween> TweenManager::TweensOf(const TweenId& sel) const
{
    std::vector<Tween> out;
    for (auto& list : m_Lists)
    {
        for (TweenObject* t : list)
        {
            // The cast is needed because a handle carries a non-const manager, through which its
            // holder can control the tween; nothing is changed here.
            if (t && t->m_Active && !t->m_Parent && Matches(*t, sel))
                out.push_back(Tween(TweenRef(const_cast<TweenManager*>(this), t->m_Slot, t->m_Generation)));
        }
    }
    return out;
}

#undef ORVIA_TWEEN_BY
#undef ORVIA_TWEEN_ALL
#undef ORVIA_TWEEN_PAIR

} // namespace TweenEngine
