#pragma once
#include "Core_Object.h"
#include "Core_String.h"
#include "Network_Zor_Closing_Streams.h"
#include "Network_Zor_Session.h"

#include <cstdint>
#include <list>

namespace Network {

/// Prepares the process for networking and owns the sessions made through
/// it, in creation order. The streams of the sessions it closes close
/// gracefully, on a thread of their own (see Zor_Closing_Streams).
class Zor_Network_Manager : public Core::Object {
public:
    Zor_Network_Manager() = default;
    /// Destroys every session, then waits until their streams have closed,
    /// each within its bound.
    ~Zor_Network_Manager() override;

    /// Once: makes a peer that goes away fail sends instead of ending the
    /// process (SIGPIPE ignored).
    void Startup();
    /// True once Startup ran.
    bool IsStarted() const { return started_; }

    /// A new open session (see Zor_Session::Open), or null when it cannot
    /// be opened.
    Zor_Session* CreateSession(const Core::String& name, const Core::String& password, bool passwordProtected,
                               Zor_Session::Callback callback, int threadPriority, bool workerThread,
                               uint32_t workerMaximum, uint32_t workerIdleMs, uint32_t selectTimeoutMs);
    /// Closes and deletes a session of this manager; false for null, for a
    /// session not listed and for one that was not open (it stays listed).
    bool DestroySession(Zor_Session* session);
    /// Closes and deletes every session.
    void DestroyAllSessions();
    /// Streams of closed sessions that are still closing.
    size_t ClosingStreams() { return closingStreams_.OpenCount(); }

private:
    bool started_ = false;
    Zor_Closing_Streams closingStreams_;
    std::list<Zor_Session*> sessions_;
};

} // namespace Network
