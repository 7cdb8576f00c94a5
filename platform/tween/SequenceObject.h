#pragma once
// The engine side of a sequence: a timeline of nested tweens and callbacks. Each nested tween
// occupies [start, start + its delay + all its loops]; the sequence moves them as its own play
// head moves, forwards in order of start time and backwards in reverse order, so that when two
// nested tweens set the same value the later one wins.

#include "platform/tween/TweenObject.h"

#include <vector>

namespace TweenEngine::Detail
{

class SequenceObject final : public TweenObject
{
public:
    struct Item
    {
        double start = 0.0;
        double end = 0.0;             // start + the tween's span (fixed once nested)
        TweenObject* tween = nullptr; // null for a callback
        Engine::Action callback;
    };

    SequenceObject() : TweenObject(TweenKind::Sequence) {}

    std::vector<Item> m_Items; // sorted by start, insertion order kept for equal starts
    double m_Length = 0.0;     // the end of the last item or interval
    double m_LastStart = 0.0;  // where Join puts the next tween
    bool m_Fresh = true;       // at the start, so that callbacks at 0 fire on the next forward move

    void ResetSettings() override;
    void ReleaseResources() override;

    // Building; each throws std::invalid_argument or std::logic_error on misuse.
    void Insert(double at, TweenObject* tween);
    void InsertCallback(double at, Engine::Action callback);
    void Append(TweenObject* tween) { Insert(m_Length, tween); }
    void Join(TweenObject* tween);
    void Prepend(TweenObject* tween);
    void PrependCallback(Engine::Action callback);
    void AppendInterval(double seconds);
    void PrependInterval(double seconds);

protected:
    void OnDying() override;
    bool Startup() override;
    void Advance(const Playhead& from, const Playhead& to, MoveMode mode) override;

private:
    void CheckOpen() const;
    void Shift(double by);
    void AddItem(Item item);
    double Visual(const Playhead& p) const;
    // Moves every item from sequence time v0 to v1 (callbacks passed on the way fire). False
    // when a callback killed or moved the sequence.
    bool Move(double v0, double v1, MoveMode mode, bool includeEdge);
    void Jump(double v);
};

} // namespace TweenEngine::Detail
