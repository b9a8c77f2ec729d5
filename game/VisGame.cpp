#include "game/VisGame.h"

#include <iterator>

#include "app/OstrelMesoth.h"
#include "app/ScreenBase.h"
#include "multiplayer/MultiplayerSettings.h"
#include "screens/ScreenMoviePlayer.h"
#include "screens/ScreenMultiPlayer.h"
#include "screens/ScreenSave.h"
#include "screens/ScreenWorldMap.h"
#include "sound/SoundMixer.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"

namespace {

// Channels of each volume option, in the order they are set.
constexpr int kVoiceChannels[] = {0, 6, 7, 8, 9, 10, 11, 12};
constexpr int kEffectChannels[] = {2, 3, 4, 5, 13, 14, 20, 18, 19, 15};
constexpr int kAmbientChannels[] = {1, 17, 16};

}  // namespace

CVisGame::CVisGame() : m_pMultiplayerSettings(new CMultiplayerSettings)
{
    for (int32_t& nId : m_partyMembers)
        nId = -1;
}

CVisGame::~CVisGame()
{
    delete m_pMultiplayerSettings;
}

void CVisGame::ApplySoundVolumes()
{
    CSoundMixer* pMixer = g_pMesoth != nullptr ? g_pMesoth->GetSoundMixer() : nullptr;
    if (pMixer == nullptr)
        return;
    pMixer->SetMusicVolume(m_options.m_soundMusicVolume);
    for (int nChannel : kVoiceChannels)
        pMixer->SetChannelVolume(nChannel, m_options.m_soundDialogVolume);
    for (int nChannel : kEffectChannels)
        pMixer->SetChannelVolume(nChannel, m_options.m_soundFXVolume);
    for (int nChannel : kAmbientChannels)
        pMixer->SetChannelVolume(nChannel, m_options.m_soundAmbientVolume);
    pMixer->UpdateSoundList();
}

bool CVisGame::IsEnvironmentalChannel(int32_t nChannel)
{
    switch (nChannel) {
    case 2: case 3: case 4:
    case 18: case 19: case 20:
        return true;
    default:
        return nChannel >= 6 && nChannel <= 15;
    }
}

int16_t CVisGame::GetPartySlot(int32_t nId) const
{
    if (nId == -1)
        return -1;
    for (int16_t nSlot = 0; nSlot < m_nPartySize; nSlot++) {
        if (m_partyMembers[nSlot] == nId)
            return nSlot;
    }
    return -1;
}

int32_t CVisGame::GetPartyMemberId(int32_t n) const
{
    return n >= 0 && n < m_nPartySize ? m_partyMembers[n] : -1;
}

bool CVisGame::AddPartyMember(int32_t nId)
{
    if (m_nPartySize >= kMaxPartySize || nId == -1 || GetPartySlot(nId) != -1)
        return false;
    m_partyMembers[m_nPartySize++] = nId;
    return true;
}

void CVisGame::RemovePartyMember(int32_t nId)
{
    int16_t nSlot = GetPartySlot(nId);
    if (nSlot == -1)
        return;
    for (int i = nSlot; i + 1 < m_nPartySize; i++)
        m_partyMembers[i] = m_partyMembers[i + 1];
    m_partyMembers[--m_nPartySize] = -1;
}

int32_t CVisGame::GetChapter()
{
    CGameVariable* pChapter = m_globals.Find("CHAPTER");
    return pChapter != nullptr ? pChapter->m_nValue : 0;
}

void CVisGame::SetChapter(int32_t nChapter)
{
    if (CGameVariable* pChapter = m_globals.Find("CHAPTER"))
        pChapter->m_nValue = nChapter;
}

void CVisGame::InvalidatePortrait(int32_t nSlot, uint32_t nPanel)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    COstrelMesoth& app = *g_pOstrelMesoth;
    CEngine* pActive = app.GetActiveEngine();
    // These screens show no portraits of their own.
    if (pActive == nullptr || pActive == app.GetMoviePlayerScreen() || pActive == app.GetMultiPlayerScreen() ||
        pActive == app.GetWorldMapScreen() || pActive == app.GetSaveScreen())
        return;
    auto* pScreen = dynamic_cast<CScreenBase*>(pActive);
    if (pScreen == nullptr)
        return;
    if (CUIPanel* pPanel = pScreen->GetManager()->GetPanel(nPanel)) {
        if (CUIControlBase* pControl = pPanel->GetControl(uint32_t(nSlot)))
            pControl->InvalidateRect(nullptr);
    }
}

CGameArea* CVisGame::GetVisibleArea() const
{
    if (m_nVisibleArea < 0 || m_nVisibleArea >= int16_t(std::size(m_pAreas)))
        return nullptr;
    return m_pAreas[m_nVisibleArea];
}
