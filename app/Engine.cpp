#include "app/Engine.h"

#include "app/Mesoth.h"

// g_pSoundMixer belongs to the sound library, which the application links.
CVidMode** g_ppVidMode = nullptr;

CKeyInfo::CKeyInfo(uint32_t nKeyCode, uint8_t nDelay, uint8_t nRate)
    : m_nCount(0), m_nKeyCode(nKeyCode)
{
    SetRepeat(nDelay, nRate);
}

void CKeyInfo::SetRepeat(uint8_t nDelay, uint8_t nRate)
{
    // Without an application the stored defaults of the keyboard options apply.
    uint32_t nAppDelay = g_pMesoth != nullptr ? g_pMesoth->GetKeyRepeatDelay() : 4;
    uint32_t nAppRate = g_pMesoth != nullptr ? g_pMesoth->GetKeyRepeatRate() : 1;
    m_nDelay = nDelay != 0 ? nDelay : uint8_t(nAppDelay);
    m_nRate = nRate != 0 ? nRate : uint8_t(nAppRate);
    m_nCount = 0;
}

CTimedEntry::~CTimedEntry()
{
    CEngine::RemoveTimedEntry(this);
}

CEngine::CEngine()
{
    if (g_pMesoth != nullptr) {
        g_pSoundMixer = g_pMesoth->GetSoundMixer();
        g_ppVidMode = g_pMesoth->GetVideoModeMember();
    }
}

CEngine::~CEngine()
{
    // Entries that outlive their engine must not point back into it.
    for (POSITION pos = m_lTimedEntries.GetHeadPosition(); pos != nullptr;) {
        auto* pEntry = static_cast<CTimedEntry*>(m_lTimedEntries.GetNext(pos));
        if (pEntry != nullptr) {
            pEntry->m_bListed = 0;
            pEntry->m_pOwner = nullptr;
            pEntry->m_pos = nullptr;
        }
    }
    m_lTimedEntries.RemoveAll();
}

void CEngine::SelectEngine(CEngine* pEngine)
{
    if (g_pMesoth != nullptr)
        g_pMesoth->SelectEngine(pEngine);
}

void CEngine::UpdateTimers()
{
    for (POSITION pos = m_lTimedEntries.GetHeadPosition(); pos != nullptr;) {
        // Move on first: the entry may leave the list while it runs.
        auto* pEntry = static_cast<CTimedEntry*>(m_lTimedEntries.GetNext(pos));
        if (pEntry == nullptr)
            continue;
        if (pEntry->m_bEveryFrame != 0) {
            pEntry->OnTimer();
            if (pEntry->m_bOneShot != 0)
                RemoveTimedEntry(pEntry);
            continue;
        }
        pEntry->m_nElapsed += int32_t(10000u / g_nFrameRateCap);
        if (pEntry->m_nElapsed >= pEntry->m_nPeriod) {
            pEntry->OnTimer();
            pEntry->m_nElapsed %= pEntry->m_nPeriod;
            if (pEntry->m_bOneShot != 0)
                RemoveTimedEntry(pEntry);
        }
    }
}

void CEngine::AddTimedEntry(CTimedEntry* pEntry)
{
    if (pEntry == nullptr)
        return;
    RemoveTimedEntry(pEntry);
    pEntry->m_pOwner = this;
    pEntry->m_pos = m_lTimedEntries.AddTail(pEntry);
    pEntry->m_bListed = 1;
}

void CEngine::RemoveTimedEntry(CTimedEntry* pEntry)
{
    if (pEntry == nullptr || pEntry->m_pOwner == nullptr || pEntry->m_bListed == 0 || pEntry->m_pos == nullptr)
        return;
    pEntry->m_bListed = 0;
    pEntry->m_pOwner->m_lTimedEntries.RemoveAt(pEntry->m_pos);
    pEntry->m_pos = nullptr;
}
