#pragma once
// The abstract connection: its ready state, its four events and the queue that carries what
// happens on the I/O completion threads over to the main thread.
//
// Completion threads never call user code. They append records to the queue under its lock; once
// per frame the scheduler runs the connection's tick on the main thread, which takes the queued
// records out in one go and delivers them in the order they were queued. Every event handler
// therefore runs on the main thread and may send, close or connect again from inside.
//
// Every connection attempt has a generation number. Connecting again, or closing from the main
// thread, starts a new generation; records of an older generation still in the queue are dropped,
// so an old socket's late completions never reach the handlers of the new connection.
//
// Scheduler::RemoveAll (a framework reload runs it) takes every tick away. A connection still
// under way is then closed at once and its close event raised there and then, so its owner hears
// the end before the scripts are reloaded and nothing queued earlier reaches a handler later.
// The next connect brings the tick back.

#include "orvia/netsock/Message.h"
#include "orvia/netsock/ReadyState.h"
#include "platform/engine/Delegate.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Orvia
{

class Sock
{
public:
    // The size of one receive.
    static constexpr size_t ReceiveBufferSize = 8192;

    // One queued record: one event produced on an I/O thread (or on the main thread).
    struct SockMsg
    {
        enum class Type : int32_t
        {
            Open = 0,
            Close = 1,
            Error = 2,
            Message = 3,
        };
        Type type = Type::Open;
        // For Message: the received bytes, owned by the record.
        std::vector<uint8_t> data;
        // For Error: the error text.
        std::string text;
        // The connection attempt the record belongs to.
        uint32_t generation = 0;
    };

    using OpenDelegate = Engine::Delegate<void()>;
    using CloseDelegate = Engine::Delegate<void()>;
    using ErrorDelegate = Engine::Delegate<void(const std::string& txt)>;
    using MessageDelegate = Engine::Delegate<void(const Message& msg)>;

    // Handlers; an empty one is simply not called.
    OpenDelegate onOpen;
    CloseDelegate onClose;
    ErrorDelegate onError;
    MessageDelegate onMessage;

    // Registers the per-frame tick with the scheduler; the destructor removes it again.
    Sock();
    virtual ~Sock();
    Sock(const Sock&) = delete;
    Sock& operator=(const Sock&) = delete;

    // True exactly when the open event has been delivered and no close or error since.
    bool IsConnected() const { return GetReadyState() == ReadyState::Connected; }
    ReadyState GetReadyState() const { return m_Shared->m_ReadyState.load(std::memory_order_acquire); }

    // Closes the connection; with fireEvent a close event follows (in a later tick).
    virtual void Close(bool fireEvent) = 0;

protected:
    // State shared with the completion threads. They hold it through their operations, so it
    // outlives the connection object when a completion arrives after the object is gone.
    struct Shared
    {
        // The queue's lock: guards m_MsgQueue and every write of m_Generation.
        std::mutex m_Lock;
        std::vector<SockMsg> m_MsgQueue;
        // Written on the main thread under the lock; read by completion threads under the lock.
        uint32_t m_Generation = 0;
        std::atomic<ReadyState> m_ReadyState{ReadyState::None};
        // Set when a record is queued, cleared by the tick when it takes them: lets the tick skip
        // the lock when nothing has arrived. On a cache line of its own, and written only when it
        // changes, so that a tick polling it does not slow the completion thread down.
        alignas(64) std::atomic<bool> m_HasRecords{false};
        char m_HasRecordsPad[63] = {};
        // Received arrays handed back after delivery, for the completion thread to receive into
        // again (guarded by m_Lock). In steady state a connection allocates nothing per receive.
        std::vector<std::vector<uint8_t>> m_FreeBuffers;
        // Main thread only.
        bool m_Disposed = false;
        std::vector<SockMsg> m_Spare;

        // Queues a record for generation gen; records of an outdated generation are dropped.
        // Callers hold m_Lock.
        void PushLocked(uint32_t gen, SockMsg&& msg)
        {
            if (gen != m_Generation)
                return;
            msg.generation = gen;
            m_MsgQueue.push_back(std::move(msg));
            if (!m_HasRecords.load(std::memory_order_relaxed))
                m_HasRecords.store(true, std::memory_order_release);
        }
    };

    // Tells a handler whether the connection it started with is still this object's current one
    // after calling out to user code (which may have closed, reconnected or destroyed it).
    class Watch
    {
    public:
        explicit Watch(std::shared_ptr<Shared> shared)
            : m_Shared(std::move(shared)), m_Generation(m_Shared->m_Generation)
        {
        }
        bool Valid() const { return !m_Shared->m_Disposed && m_Shared->m_Generation == m_Generation; }

    private:
        std::shared_ptr<Shared> m_Shared;
        uint32_t m_Generation;
    };
    Watch WatchConnection() const { return Watch(m_Shared); }

    // Called by the tick for each delivered record; the defaults raise the matching event.
    virtual void OnOpen();
    virtual void OnClose();
    virtual void OnError(const std::string& text);
    // The received bytes; an override may take the array (move from it) or leave it, in which
    // case its storage is reused for later receives.
    virtual void OnDataReceived(std::vector<uint8_t>& data);

    // Raise an event at once on the calling thread.
    void NotifyOpenEvent();
    void NotifyCloseEvent();
    void NotifyErrorEvent(const std::string& text);
    void NotifyMessageEvent(std::vector<uint8_t> data);
    // The same, giving the array back in data afterwards (the handler sees it as const), so
    // that its storage can carry the next message.
    void NotifyMessageEventKeeping(std::vector<uint8_t>& data);

    // Ends the connection after a failure its owner must hear of: a silent close, then the state
    // None and the error event, at once. Records still queued for the connection are dropped, so
    // no close event follows.
    void Fail(const std::string& text);

    // Queues a record for the current connection; callable from any thread.
    void PushSocketMsg(SockMsg::Type type, std::vector<uint8_t> data = {}, std::string text = {});

    void SetReadyState(ReadyState state) { m_Shared->m_ReadyState.store(state, std::memory_order_release); }

    // A new attempt begins: the tick runs again if a RemoveAll took it away.
    void KeepTicking();

    std::shared_ptr<Shared> m_Shared;

private:
    void OnTick();
    // After a RemoveAll: the close (and whatever the connection had queued) delivered now.
    void EndWithoutTick();
    static void EndAllWithoutTick();

    Engine::Action m_Tick;
};

} // namespace Orvia
