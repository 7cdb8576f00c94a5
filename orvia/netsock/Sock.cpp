#include "orvia/netsock/Sock.h"

#include "orvia/core/Scheduler.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace Orvia
{

namespace
{
// Every live connection, main thread only.
std::vector<Sock*>& Live()
{
    static std::vector<Sock*> s_Live;
    return s_Live;
}
} // namespace

Sock::Sock() : m_Shared(std::make_shared<Shared>()), m_Tick(Engine::Action::Member(this, &Sock::OnTick))
{
    static bool s_Listening = false;
    if (!s_Listening)
    {
        Scheduler::onRemoveAll().Add(&Sock::EndAllWithoutTick);
        s_Listening = true;
    }
    Live().push_back(this);
    Scheduler::Update(m_Tick);
}

Sock::~Sock()
{
    m_Shared->m_Disposed = true;
    std::erase(Live(), this);
    Scheduler::Remove(m_Tick);
}

void Sock::KeepTicking() { Scheduler::Update(m_Tick); }

void Sock::EndAllWithoutTick()
{
    // A close handler may destroy connections or make new ones (whose ticks are fresh): only
    // those live before it ran, and still alive, are ended.
    std::vector<std::pair<Sock*, std::shared_ptr<Shared>>> ended;
    ended.reserve(Live().size());
    for (Sock* sock : Live())
        ended.emplace_back(sock, sock->m_Shared);
    for (auto& [sock, shared] : ended)
    {
        if (shared->m_Disposed)
            continue;
        try
        {
            sock->EndWithoutTick();
        }
        catch (const std::exception& e)
        {
            Engine::Log::Error(std::string("A connection's close handler failed: ") + e.what());
        }
        catch (...)
        {
            Engine::Log::Error("A connection's close handler failed");
        }
    }
}

void Sock::EndWithoutTick()
{
    Close(true);
    // The tick is gone: deliver the close record now (and whatever else the current attempt
    // had queued, such as a close already asked for).
    OnTick();
}

void Sock::OnTick()
{
    // Keep the shared state while handlers run: one of them may destroy this object.
    if (!m_Shared->m_HasRecords.load(std::memory_order_acquire))
        return;
    std::shared_ptr<Shared> shared = m_Shared;
    std::vector<SockMsg> batch = std::move(shared->m_Spare);
    {
        std::lock_guard<std::mutex> lock(shared->m_Lock);
        shared->m_HasRecords.store(false, std::memory_order_relaxed);
        batch.swap(shared->m_MsgQueue);
    }

    for (SockMsg& msg : batch)
    {
        if (shared->m_Disposed)
            return;
        // A record of a connection that has since been closed or replaced.
        if (msg.generation != shared->m_Generation)
            continue;
        switch (msg.type)
        {
        case SockMsg::Type::Open:
            SetReadyState(ReadyState::Connected);
            OnOpen();
            break;
        case SockMsg::Type::Close:
            SetReadyState(ReadyState::Closed);
            OnClose();
            break;
        case SockMsg::Type::Error:
            SetReadyState(ReadyState::None);
            OnError(msg.text);
            break;
        case SockMsg::Type::Message:
            OnDataReceived(msg.data);
            break;
        }
    }
    if (shared->m_Disposed)
        return;
    {
        constexpr size_t maxFree = 16;
        std::lock_guard<std::mutex> lock(shared->m_Lock);
        for (SockMsg& msg : batch)
            if (msg.data.capacity() >= ReceiveBufferSize && shared->m_FreeBuffers.size() < maxFree)
                shared->m_FreeBuffers.push_back(std::move(msg.data));
    }
    batch.clear();
    shared->m_Spare = std::move(batch);
}

void Sock::OnOpen() { NotifyOpenEvent(); }

void Sock::OnClose() { NotifyCloseEvent(); }

void Sock::OnError(const std::string& text) { NotifyErrorEvent(text); }

void Sock::OnDataReceived(std::vector<uint8_t>& data) { NotifyMessageEvent(std::move(data)); }

void Sock::NotifyOpenEvent()
{
    // A copy: the handler may replace itself or destroy the connection while it runs.
    if (OpenDelegate handler = onOpen)
        handler();
}

void Sock::NotifyCloseEvent()
{
    if (CloseDelegate handler = onClose)
        handler();
}

void Sock::NotifyErrorEvent(const std::string& text)
{
    if (ErrorDelegate handler = onError)
        handler(text);
}

void Sock::NotifyMessageEvent(std::vector<uint8_t> data) { NotifyMessageEventKeeping(data); }

void Sock::NotifyMessageEventKeeping(std::vector<uint8_t>& data)
{
    MessageDelegate handler = onMessage;
    if (!handler)
        return;
    Message msg{std::move(data)};
    handler(msg);
    data = std::move(msg.data);
}

void Sock::Fail(const std::string& text)
{
    Close(false);
    {
        std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
        ++m_Shared->m_Generation;
        m_Shared->m_MsgQueue.clear();
    }
    SetReadyState(ReadyState::None);
    NotifyErrorEvent(text);
}

void Sock::PushSocketMsg(SockMsg::Type type, std::vector<uint8_t> data, std::string text)
{
    SockMsg msg{type, std::move(data), std::move(text), 0};
    std::lock_guard<std::mutex> lock(m_Shared->m_Lock);
    m_Shared->PushLocked(m_Shared->m_Generation, std::move(msg));
}

} // namespace Orvia
