#include "multiplayer/dpwrapper/DPNiceStream.h"

#include <SDL.h>
#include <agent.h>

#include "multiplayer/dpwrapper/DPConnectionJingle.h"

namespace {

constexpr guint kComponent = 1;

DPNiceStream* StreamOf(gpointer pUser)
{
    return static_cast<DPNiceStream*>(pUser);
}

void OnGatheringDone(NiceAgent*, guint, gpointer pUser)
{
    StreamOf(pUser)->OnGathered();
}

void OnStateChanged(NiceAgent*, guint, guint, guint nState, gpointer pUser)
{
    StreamOf(pUser)->OnState(nState);
}

void OnWritableSignal(NiceAgent*, guint, guint, gpointer pUser)
{
    StreamOf(pUser)->OnWritable();
}

void OnReceive(NiceAgent*, guint, guint, guint nLength, gchar* pBytes, gpointer pUser)
{
    StreamOf(pUser)->OnReceived(pBytes, nLength);
}

}  // namespace

DPNiceStream::DPNiceStream(GMainContext* pContext, bool bControlling, const DPNiceSettings& settings)
{
    m_pAgent = nice_agent_new_reliable(pContext, NICE_COMPATIBILITY_RFC5245);
    if (m_pAgent == nullptr)
        return;
    g_object_set(m_pAgent, "controlling-mode", gboolean(bControlling), "upnp", FALSE, "force-relay",
                 gboolean(settings.m_bForceRelay), nullptr);
    // A relay over UDP answers its allocation with this peer's mapped
    // address as well. A binding request to that same server from the same
    // socket is taken by the agent for relay traffic: its answer is dropped
    // and the gathering waits out the retransmissions (about 2 s a tunnel).
    const bool bStunIsRelay =
        settings.m_strStunServer == settings.m_strRelayServer && settings.m_nStunPort == settings.m_nRelayPort;
    if (!settings.m_strStunServer.empty() && !bStunIsRelay)
        g_object_set(m_pAgent, "stun-server", settings.m_strStunServer.c_str(), "stun-server-port",
                     guint(settings.m_nStunPort), nullptr);
    if (!settings.m_strLocalAddress.empty()) {
        NiceAddress address;
        nice_address_init(&address);
        if (nice_address_set_from_string(&address, settings.m_strLocalAddress.c_str()))
            nice_agent_add_local_address(m_pAgent, &address);
    }
    m_nStream = nice_agent_add_stream(m_pAgent, 1);
    if (m_nStream == 0)
        return;
    if (!settings.m_strRelayServer.empty()) {
        for (NiceRelayType type : {NICE_RELAY_TYPE_TURN_UDP, NICE_RELAY_TYPE_TURN_TCP})
            nice_agent_set_relay_info(m_pAgent, m_nStream, kComponent, settings.m_strRelayServer.c_str(),
                                      settings.m_nRelayPort, settings.m_strRelayUser.c_str(),
                                      settings.m_strRelayPassword.c_str(), type);
    }
    g_signal_connect(m_pAgent, "candidate-gathering-done", G_CALLBACK(OnGatheringDone), this);
    g_signal_connect(m_pAgent, "component-state-changed", G_CALLBACK(OnStateChanged), this);
    g_signal_connect(m_pAgent, "reliable-transport-writable", G_CALLBACK(OnWritableSignal), this);
    nice_agent_attach_recv(m_pAgent, m_nStream, kComponent, pContext, &OnReceive, this);
}

DPNiceStream::~DPNiceStream()
{
    if (m_pAgent == nullptr)
        return;
    g_signal_handlers_disconnect_by_data(m_pAgent, this);
    if (m_nStream != 0) {
        nice_agent_attach_recv(m_pAgent, m_nStream, kComponent, nullptr, nullptr, nullptr);
        nice_agent_remove_stream(m_pAgent, m_nStream);
    }
    g_object_unref(m_pAgent);
}

bool DPNiceStream::Gather()
{
    return m_pAgent != nullptr && m_nStream != 0 && nice_agent_gather_candidates(m_pAgent, m_nStream);
}

void DPNiceStream::OnGathered()
{
    if (m_bGathered)
        return;
    m_bGathered = true;
    if (SignalGathered)
        SignalGathered();
}

void DPNiceStream::GetLocal(std::string& strUfrag, std::string& strPassword, std::vector<std::string>& candidates) const
{
    gchar* pszUfrag = nullptr;
    gchar* pszPassword = nullptr;
    if (nice_agent_get_local_credentials(m_pAgent, m_nStream, &pszUfrag, &pszPassword)) {
        strUfrag = pszUfrag;
        strPassword = pszPassword;
    }
    g_free(pszUfrag);
    g_free(pszPassword);
    GSList* pList = nice_agent_get_local_candidates(m_pAgent, m_nStream, kComponent);
    for (GSList* p = pList; p != nullptr; p = p->next) {
        gchar* pszLine = nice_agent_generate_local_candidate_sdp(m_pAgent, static_cast<NiceCandidate*>(p->data));
        if (pszLine != nullptr)
            candidates.emplace_back(pszLine);
        g_free(pszLine);
    }
    g_slist_free_full(pList, reinterpret_cast<GDestroyNotify>(&nice_candidate_free));
}

bool DPNiceStream::SetRemote(const std::string& strUfrag, const std::string& strPassword,
                             const std::vector<std::string>& candidates)
{
    if (m_pAgent == nullptr || strUfrag.empty() || strPassword.empty())
        return false;
    if (!nice_agent_set_remote_credentials(m_pAgent, m_nStream, strUfrag.c_str(), strPassword.c_str()))
        return false;
    GSList* pList = nullptr;
    for (const std::string& strLine : candidates) {
        NiceCandidate* pCandidate = nice_agent_parse_remote_candidate_sdp(m_pAgent, m_nStream, strLine.c_str());
        if (pCandidate != nullptr && pCandidate->component_id == kComponent)
            pList = g_slist_prepend(pList, pCandidate);
        else if (pCandidate != nullptr)
            nice_candidate_free(pCandidate);
    }
    const int nAdded = pList != nullptr ? nice_agent_set_remote_candidates(m_pAgent, m_nStream, kComponent, pList) : 0;
    g_slist_free_full(pList, reinterpret_cast<GDestroyNotify>(&nice_candidate_free));
    return nAdded > 0;
}

void DPNiceStream::Report(uint32_t nEvents)
{
    if (DPStreamHandler* pHandler = GetEventHandler())
        pHandler->OnStreamEvent(shared_from_this(), nEvents);
}

void DPNiceStream::OnState(unsigned nState)
{
    if (nState == NICE_COMPONENT_STATE_FAILED && !m_bClosed) {
        SDL_Log("Chat service: no path to the peer");
        Close();
    }
}

void DPNiceStream::OnWritable()
{
    if (m_bClosed)
        return;
    if (!m_bOpen) {
        m_bOpen = true;
        Report(DPSTREAM_OPEN | DPSTREAM_READ | DPSTREAM_WRITE);
        return;
    }
    Report(DPSTREAM_WRITE);
}

void DPNiceStream::OnReceived(const char* pBytes, size_t nSize)
{
    if (m_bClosed)
        return;
    if (nSize == 0) {  // the peer closed its side
        Close();
        return;
    }
    if (m_received.size() + nSize > kMaxBuffered) {
        SDL_Log("Chat service: a peer sends faster than the game reads, the tunnel is closed");
        Close();
        return;
    }
    m_received.insert(m_received.end(), pBytes, pBytes + nSize);
    if (m_bOpen)
        Report(DPSTREAM_READ);
}

DPStreamResult DPNiceStream::Read(void* pBuffer, size_t nSize, size_t& nRead)
{
    if (m_received.empty())
        return m_bClosed ? DPStreamResult::kEndOfStream : DPStreamResult::kBlock;
    nRead = nSize < m_received.size() ? nSize : m_received.size();
    std::copy_n(m_received.begin(), nRead, static_cast<uint8_t*>(pBuffer));
    m_received.erase(m_received.begin(), m_received.begin() + std::ptrdiff_t(nRead));
    return DPStreamResult::kSuccess;
}

DPStreamResult DPNiceStream::Write(const void* pBytes, size_t nSize, size_t& nWritten)
{
    if (m_bClosed || m_pAgent == nullptr)
        return DPStreamResult::kError;
    if (!m_bOpen)
        return DPStreamResult::kBlock;
    const guint nChunk = nSize > 65536 ? 65536 : guint(nSize);
    const gint nSent = nice_agent_send(m_pAgent, m_nStream, kComponent, nChunk, static_cast<const gchar*>(pBytes));
    if (nSent <= 0)
        return DPStreamResult::kBlock;  // the pseudo-TCP window is full: a writable report follows
    nWritten = size_t(nSent);
    return DPStreamResult::kSuccess;
}

void DPNiceStream::Close()
{
    if (m_bClosed)
        return;
    m_bClosed = true;
    const bool bWasOpen = m_bOpen;
    m_bOpen = false;
    // The handler and the session may drop their hold of this stream.
    std::shared_ptr<DPNiceStream> pKeep = shared_from_this();
    if (bWasOpen)
        Report(DPSTREAM_CLOSE);
    if (SignalClosed)
        SignalClosed();
}
