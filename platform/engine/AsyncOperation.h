#pragma once
// An operation that finishes in a later frame (bundle, asset, scene and resource loads derive
// from it). Routines await it with `co_await op` (a reference or a shared_ptr); the system that
// drives it calls SetProgress and finally Complete.

#include "platform/engine/Delegate.h"

#include <coroutine>
#include <memory>

namespace Engine
{

class AsyncOperation
{
public:
    AsyncOperation() = default;
    virtual ~AsyncOperation() = default;
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    bool IsDone() const { return m_Done; }
    // 0..1; 1 once done.
    float GetProgress() const { return m_Done ? 1.0f : m_Progress; }
    int GetPriority() const { return m_Priority; }
    void SetPriority(int priority) { m_Priority = priority; }
    // Scene loads hold at 0.9 until this is true (the scene manager reads it).
    bool GetAllowSceneActivation() const { return m_AllowSceneActivation; }
    void SetAllowSceneActivation(bool allow) { m_AllowSceneActivation = allow; }

    // Raised once, when the operation completes; a listener added after that is not called.
    Event<AsyncOperation*> completed;

    // For the system that drives the operation. Progress is clamped to 0..1.
    void SetProgress(float progress);
    // Marks the operation done and raises `completed` (a throwing listener is logged).
    // Later calls do nothing.
    void Complete();

    struct Awaiter;
    Awaiter operator co_await();

private:
    float m_Progress = 0.0f;
    int m_Priority = 0;
    bool m_Done = false;
    bool m_AllowSceneActivation = true;
};

} // namespace Engine
