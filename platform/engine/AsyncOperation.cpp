/*
 * Clamps progress and finishes an operation once: state settles first, then listeners run, then
 * their list is emptied.
 */
#include "platform/engine/AsyncOperation.h"

#include "platform/engine/Log.h"

#include <exception>
#include <string>

namespace Engine
{

void AsyncOperation::SetProgress(float progress)
{
    m_Progress = progress < 0.0f ? 0.0f : (progress > 1.0f ? 1.0f : progress);
}

void AsyncOperation::Complete()
{
    if (m_Done)
        return;
    // Set before the listeners run, so a listener that calls Complete again returns at once.
    m_Done = true;
    m_Progress = 1.0f;
    try
    {
        completed.Invoke(this);
    }
    catch (const std::exception& e)
    {
        Log::Error(std::string("Exception in a completion listener of an asynchronous operation: ") + e.what());
    }
    catch (...)
    {
        Log::Error("Unknown exception in a completion listener of an asynchronous operation");
    }
    completed.Clear();
}

} // namespace Engine
