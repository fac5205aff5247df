/*
 * Keeps the sessions a process opens and links each one to the manager's single closing-streams
 * record, so a session's connected streams are handed to that record when the session closes.
 * CreateSession lists a session only after it opened. DestroySession and DestroyAllSessions close
 * a session before deleting it.
 */
#include "Network_Zor_Network_Manager.h"

#include "Core_Allocation.h"

#include <algorithm>
#include <csignal>

namespace Network {

Zor_Network_Manager::~Zor_Network_Manager()
{
    DestroyAllSessions();
}

void Zor_Network_Manager::Startup()
{
    if (started_)
        return;
    // Ignoring SIGPIPE makes a write to a peer that has gone fail with an error instead of ending
    // the process. started_ limits this to the first call.
    std::signal(SIGPIPE, SIG_IGN);
    started_ = true;
}

Zor_Session* Zor_Network_Manager::CreateSession(const Core::String& name, const Core::String& password,
                                                bool passwordProtected, Zor_Session::Callback callback,
                                                int threadPriority, bool workerThread, uint32_t workerMaximum,
                                                uint32_t workerIdleMs, uint32_t selectTimeoutMs)
{
    auto* session = CORE_NEW Zor_Session();
    // Set before Open, so that CloseTable finds a closing-streams record and hands over this
    // session's connected streams instead of only cutting them.
    session->CloseStreamsThrough(&closingStreams_);
    if (!session->Open(name, password, passwordProtected, callback, threadPriority, workerThread, workerMaximum,
                       workerIdleMs, selectTimeoutMs)) {
        // A session that failed to open was never listed, so this delete is its only release.
        delete session;
        return nullptr;
    }
    sessions_.push_back(session);
    return session;
}

bool Zor_Network_Manager::DestroySession(Zor_Session* session)
{
    auto it = std::find(sessions_.begin(), sessions_.end(), session);
    // A session whose Close fails stays listed and alive, so a later call may try again.
    if (!session || it == sessions_.end() || !session->Close())
        return false;
    sessions_.erase(it);
    delete session;
    return true;
}

void Zor_Network_Manager::DestroyAllSessions()
{
    for (Zor_Session* session : sessions_) {
        // Close's result is not checked here: every listed session is deleted whatever it returns.
        session->Close();
        delete session;
    }
    sessions_.clear();
}

} // namespace Network
