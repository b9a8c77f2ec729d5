// The chapter screen: loading a text table, the panels, the timed text, the
// voices and pictures, and how each mode ends.
#include "screens/chapter/ScreenChapter.h"

#include <SDL_log.h>
#include <SDL_timer.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <limits>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "foundation/StringDBCS.h"
#include "game/GameMode.h"
#include "game/GameRules.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "resource/2DArray.h"
#include "resource/Res.h"
#include "resource/TlkTable.h"
#include "screens/common/ScreenKeyCodes.h"
#include "screens/movies/ScreenMovies.h"
#include "screens/start/ScreenStart.h"
#include "screens/store/ScreenStore.h"
#include "screens/world/ScreenWorld.h"
#include "sound/SoundMixer.h"
#include "ui/GameCursor.h"
#include "ui/UIControlRegistry.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/VidMode.h"

namespace {

uint32_t (*s_pfnChapterClock)() = nullptr;

CResRef ChapterDreamTable(int64_t nDream)
{
    CString strName;
    strName.Format("DRMTXT%lld", static_cast<long long>(nDream));
    CResRef resRef;
    resRef = strName;
    return resRef;
}

CNetwork* ChapterSession()
{
    if (g_pOstrelMesoth == nullptr || !g_pOstrelMesoth->GetNetwork().IsSessionOpen())
        return nullptr;
    return &g_pOstrelMesoth->GetNetwork();
}

bool ChapterIsHost()
{
    CNetwork* pNetwork = ChapterSession();
    return pNetwork != nullptr && pNetwork->IsHost();
}

bool ChapterIsClient()
{
    CNetwork* pNetwork = ChapterSession();
    return pNetwork != nullptr && !pNetwork->IsHost();
}

uint32_t ChapterLocalPlayer()
{
    CNetwork* pNetwork = ChapterSession();
    return pNetwork != nullptr ? uint32_t(pNetwork->GetLocalPlayerID()) : 0u;
}

CGameSprite* ChapterSprite(int32_t nId)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    return dynamic_cast<CGameSprite*>(pObject);
}

// The decimal number that a cell begins with; 0 for none.
int32_t ChapterCellNumber(const CString& strCell)
{
    int32_t nValue = 0;
    if (std::sscanf(strCell, "%d", &nValue) != 1)
        return 0;
    return nValue;
}

// Newlines among a paragraph's trailing white space.
uint32_t ChapterTrailingBreaks(const CString& strText)
{
    uint32_t nBreaks = 0;
    for (int n = strText.GetLength() - 1; n >= 0; n--) {
        const unsigned char c = static_cast<unsigned char>(strText.GetAt(n));
        if (!std::isspace(c))
            break;
        if (c == '\n')
            nBreaks++;
    }
    return nBreaks;
}

bool ChapterIsAsciiLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

}  // namespace

CScreenChapter* chapter_screen::Screen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetChapterScreen() : nullptr;
}

CString chapter_screen::Text(uint32_t nStrref)
{
    CString strText;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strText, nStrref);
    return strText;
}

CScreenChapter::CScreenChapter() = default;

CScreenChapter::~CScreenChapter()
{
    delete m_pStrrefs;
    ClearPictures();
}

void CScreenChapter::SetClock(uint32_t (*pfnNow)()) { s_pfnChapterClock = pfnNow; }

uint32_t CScreenChapter::Now() { return s_pfnChapterClock != nullptr ? s_pfnChapterClock() : SDL_GetTicks(); }

CUIControlTextDisplay* CScreenChapter::GetTextDisplay() const
{
    if (m_pPanel == nullptr)
        return nullptr;
    return dynamic_cast<CUIControlTextDisplay*>(m_pPanel->GetControl(kTextDisplay));
}

int32_t CScreenChapter::GetStrrefCount() const { return m_pStrrefs != nullptr ? m_pStrrefs->GetCount() : 0; }

bool CScreenChapter::FetchStrref(int32_t nIndex, uint32_t& nStrref) const
{
    if (m_pStrrefs == nullptr)
        return false;
    POSITION pos = m_pStrrefs->FindIndex(nIndex);
    if (pos == nullptr)
        return false;
    nStrref = m_pStrrefs->GetAt(pos);
    return true;
}

void CScreenChapter::ClearPictures()
{
    while (!m_pictures.IsEmpty())
        delete m_pictures.RemoveHead();
    m_nPictureTicks = 0;
    m_nPictureIndex = 0;
}

// ---- Texts ----

bool CScreenChapter::LoadText(const CResRef& text)
{
    m_bFirstFrame = 0;
    m_bEndReached = 0;
    CVisGame* pGame = Game();
    uint8_t nRace = 1, nClass = 2;
    uint16_t nReputation = 0;
    delete m_pStrrefs;
    m_pStrrefs = nullptr;
    ClearPictures();
    if (pGame == nullptr)
        return false;
    if (CGameSprite* pMember = ChapterSprite(pGame->GetPartyMemberId(0))) {
        nRace = pMember->GetAIType().GetRace();
        nClass = pMember->GetAIType().GetClass();
    }
    nReputation = uint16_t(std::max<int16_t>(pGame->GetReputation(), 0));
    m_pStrrefs = pGame->GetRules().GetChapterTexts(text, nRace, nClass, nReputation, m_power);
    CResRef picture;
    pGame->GetRules().GetChapterPictures(text, nRace, nClass, nReputation, picture, m_pictures);
    if (m_pStrrefs != nullptr && m_pStrrefs->IsEmpty()) {
        delete m_pStrrefs;
        m_pStrrefs = nullptr;
    }
    return m_pStrrefs != nullptr;
}

void CScreenChapter::ClearText(bool bFinal)
{
    if (m_pStrrefs != nullptr) {
        delete m_pStrrefs;
        m_pStrrefs = nullptr;
        if (bFinal && ChapterIsClient())
            g_pOstrelMesoth->GetMultiplayerMessages().SendSyncPoint('S', '1');
        if (m_nVoiceIndex != -1 && m_voice.IsSoundPlaying(false))
            m_voice.Stop();
        m_nVoiceIndex = -1;
        m_bFirstFrame = 0;
    }
    ClearPictures();
}

void CScreenChapter::SetPanel(uint32_t nPanel)
{
    CUIPanel* pPanel = GetManager()->IsLoaded() ? GetManager()->GetPanel(nPanel) : nullptr;
    if (pPanel == nullptr) {
        // The table asks for a panel that the file lacks: what is shown stays.
        SDL_Log("Chapter screen: \"GUICHAP\" has no panel %u for the table %s; the current panel stays", nPanel,
                static_cast<const char*>(m_text.GetResRefStr()));
    } else {
        if (m_pPanel != nullptr && m_pPanel != pPanel) {
            m_pPanel->SetActive(false);
            m_pPanel->SetInactiveRender(false);
        }
        m_pPanel = pPanel;
        m_pPanel->SetActive(true);
        m_pPanel->InvalidateRect(nullptr);
    }
    FillTextDisplay();
    UpdateButtons();
}

int DropCapitalLength(const CString& strText)
{
    if (g_pOstrelMesoth == nullptr || !g_pOstrelMesoth->IsDropCapitals() || strText.IsEmpty() ||
        !ChapterIsAsciiLetter(strText.GetAt(0)))
        return 0;
    return IsDoubleByteText() && IsDBCSLeadByte(static_cast<unsigned char>(strText.GetAt(0))) &&
                   strText.GetLength() > 1
               ? 2
               : 1;
}

void CScreenChapter::FillTextDisplay()
{
    CUIControlTextDisplay* pDisplay = GetTextDisplay();
    if (pDisplay == nullptr)
        return;
    pDisplay->RemoveAll();
    pDisplay->SetSeparator(" ");
    const int32_t nVisible = std::max(pDisplay->GetMaxLines(), 0);
    for (int32_t n = 0; n < nVisible; n++)
        pDisplay->DisplayStringDefaultColors(CString(), CString(), -1, false);
    uint64_t nTotalMs = 0;
    uint64_t nCharacters = 0;
    bool bFirst = true;
    CTlkTable& tlk = g_pOstrelMesoth->GetTlkTable();
    const int32_t nCount = GetStrrefCount();
    POSITION pos = m_pStrrefs != nullptr ? m_pStrrefs->GetHeadPosition() : nullptr;
    // Column "0" is neither shown nor voiced.
    if (pos != nullptr)
        m_pStrrefs->GetNext(pos);
    for (int32_t n = 1; n < nCount && pos != nullptr; n++) {
        const uint32_t nStrref = m_pStrrefs->GetNext(pos);
        CTlkString entry;
        tlk.Fetch(nStrref, entry);
        const CString& strText = entry.m_szText;
        if (bFirst) {
            bFirst = false;
            const int nCapital = DropCapitalLength(strText);
            pDisplay->DisplayStringDefaultColors(strText.Left(nCapital), strText.Mid(nCapital), -1, false);
            const uint32_t nBreaks = ChapterTrailingBreaks(strText);
            for (uint32_t k = 0; k <= nBreaks; k++)
                pDisplay->DisplayStringDefaultColors(CString(), CString(), -1, false);
        } else {
            pDisplay->DisplayStringDefaultColors(CString(), strText, -1, false);
            pDisplay->DisplayStringDefaultColors(CString(), CString(), -1, false);
        }
        if (!entry.m_sound.m_resRef.IsEmpty()) {
            CSound sound;
            sound.SetResRef(entry.m_sound.m_resRef);
            nTotalMs += uint64_t(sound.GetPlayTime()) * 100u / 90u;
        }
        nCharacters += uint64_t(strText.GetLength());
    }
    if (nTotalMs == 0)
        nTotalMs = nCharacters * kMsPerCharacter;
    for (int32_t n = 0; n < nVisible; n++)
        pDisplay->DisplayStringDefaultColors(CString(), CString(), -1, false);
    int64_t nLines = int64_t(pDisplay->GetLineCount()) - int64_t(nVisible) * 7 / 4;
    if (nLines <= 0)
        nLines = 1;
    const uint64_t nInterval = nTotalMs / uint64_t(nLines);
    m_nLineInterval = uint32_t(std::clamp<uint64_t>(nInterval, kMinLineInterval, std::numeric_limits<uint32_t>::max()));
    pDisplay->SetTopLineByIndex(0);
    m_nCurrentLine = 1;
    m_nVoiceIndex = 1;
}

void CScreenChapter::UpdateButtons()
{
    if (m_pPanel == nullptr)
        return;
    if (auto* pReplay = dynamic_cast<CUIControlButton*>(m_pPanel->GetControl(kReplayButton)))
        pReplay->SetEnabled(ChapterSession() == nullptr);
    if (auto* pDone = dynamic_cast<CUIControlButton*>(m_pPanel->GetControl(kDoneButton))) {
        pDone->SetEnabled(true);
        pDone->SetActive(true);
    }
}

void CScreenChapter::RestartText()
{
    if (m_voice.IsSoundPlaying(false))
        m_voice.Stop();
    if (CUIControlTextDisplay* pDisplay = GetTextDisplay())
        pDisplay->SetTopLineByIndex(0);
    m_nVoiceIndex = 1;
    m_nCurrentLine = 1;
    m_bEndReached = 0;
    m_nStartTime = Now();
    m_nPictureIndex = 0;
}

void CScreenChapter::RestartIfShown()
{
    if (m_pStrrefs != nullptr)
        RestartText();
}

void CScreenChapter::ShowWaitMessage(uint32_t nStrref)
{
    if (CUIControlTextDisplay* pDisplay = GetTextDisplay())
        pDisplay->DisplayStringDefaultColors(CString(), chapter_screen::Text(nStrref), -1, false);
    if (m_pPanel != nullptr)
        if (auto* pDone = dynamic_cast<CUIControlButton*>(m_pPanel->GetControl(kDoneButton))) {
            pDone->SetEnabled(false);
            pDone->SetActive(false);
        }
}

// ---- Ends ----

void CScreenChapter::Continue()
{
    if (g_pOstrelMesoth == nullptr)
        return;
    CEngine* pNext = g_pOstrelMesoth->GetWorldScreen();
    switch (m_nMode) {
    case kModeChapter:
        EndChapter();
        break;
    case kModeDream:
        EndDream();
        break;
    case kModeInnDream:
        EndDream();
        pNext = g_pOstrelMesoth->GetStoreScreen();
        break;
    case kModeEndCredits:
        EndCredits();
        if (CScreenStart* pStart = g_pOstrelMesoth->GetStartScreen())
            pStart->SetMode(0);
        pNext = g_pOstrelMesoth->GetStartScreen();
        break;
    case kModeCredits:
        EndCredits();
        pNext = g_pOstrelMesoth->GetMoviesScreen();
        break;
    default:
        EndTextScreen();
        break;
    }
    m_bEndReached = 0;
    if (pNext != nullptr)
        SelectEngine(pNext);
}

void CScreenChapter::EndChapter() { ClearText(true); }

void CScreenChapter::EndCredits() { ClearText(true); }

void CScreenChapter::EndDream()
{
    CVisGame* pGame = Game();
    CGameSprite* pProtagonist = pGame != nullptr ? ChapterSprite(pGame->GetProtagonistId()) : nullptr;
    if (pProtagonist == nullptr)
        return;
    if (!m_power.IsEmpty())
        pProtagonist->AddSpell(m_power, true);
    ClearText(true);
    if (ChapterIsHost() && m_nMode == kModeInnDream) {
        CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
        while (messages.WaitForSync('S', '1') == 0)
            messages.PollBlockingMessages();
        ReleaseHold();
    }
}

void CScreenChapter::ReleaseHold()
{
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    CVisGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr)
        return;
    pWorld->SetInterruptionHold(false);
    if (ChapterSession() != nullptr)
        pGame->GetMultiplayerSettings().SetOptionJ(pWorld->GetSavedJoinAllowed(), true);
}

void CScreenChapter::EndTextScreen()
{
    ClearText(true);
    if (ChapterSession() == nullptr)
        return;
    CMultiplayerMessages& messages = g_pOstrelMesoth->GetMultiplayerMessages();
    ShowWaitMessage(kWaitText);
    if (ChapterIsHost()) {
        while (messages.WaitForSync('S', '1') == 0)
            messages.PollBlockingMessages();
        // The hold goes first: a held game refuses to be unpaused.
        ReleaseHold();
        CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
        if (pWorld != nullptr && pWorld->GetSavedPaused() == 0 && pWorld->IsPaused())
            pWorld->TogglePauseGame(0, 1, ChapterLocalPlayer());
        messages.SendTextScreenContinue();
        return;
    }
    // The client waits for the host's word; a host that stays connected
    // but never sends it would hold the game thread for good, so the wait
    // also ends after twice the host's own limit, as the other client
    // waits do.
    CNetwork& network = g_pOstrelMesoth->GetNetwork();
    const uint32_t nLimit = uint32_t(messages.GetClientTimeout()) * 2000u;
    const uint32_t nStart = CMultiplayerMessages::WaitTicks();
    while (m_bContinueReceived == 0 && network.IsSessionOpen()) {
        network.Update();
        int32_t nSlot = -1;
        CPacket packet;
        while (messages.FetchMessageFromAnyPlayer('t', 'c', nSlot, packet))
            messages.OnTextScreenContinue(nSlot, packet);
        if (m_bContinueReceived != 0)
            break;
        if (g_pSoundMixer != nullptr)
            g_pSoundMixer->UpdateMusic();
        if (CMultiplayerMessages::WaitTicks() - nStart >= nLimit) {
            SDL_Log("Chapter screen: the host did not end the text screen within %u s; left",
                    unsigned(nLimit / 1000u));
            break;
        }
    }
    m_bContinueReceived = 0;
}

// ---- Starts ----

void CScreenChapter::HoldSession(uint32_t nNotice)
{
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    CVisGame* pGame = Game();
    if (pWorld == nullptr || pGame == nullptr)
        return;
    CMultiplayerSettings& settings = pGame->GetMultiplayerSettings();
    // Inside a hold that is already on (a movie, a rest, another screen of
    // text) the join option and pause it put aside stay the ones to restore.
    if (!pWorld->IsInterruptionHold()) {
        pWorld->SetSavedJoinAllowed(settings.GetOptionJ());
        pWorld->SetSavedPaused(pWorld->IsPaused() ? 1 : 0);
    }
    if (ChapterSession() != nullptr)
        settings.SetOptionJ(0, true);
    pWorld->SetInterruptionHold(true);
    if (!pWorld->IsPaused()) {
        PostObjectMessage(new CMessageDisplayText(-1, int32_t(nNotice), 0xFF, 0xFF, -1, -1, -1));
        pWorld->TogglePauseGame(0, 1, ChapterLocalPlayer());
    }
}

void CScreenChapter::StartChapter(int32_t nChapter, const CResRef& text)
{
    CVisGame* pGame = Game();
    if (g_pOstrelMesoth == nullptr || pGame == nullptr)
        return;
    pGame->SetChapter(nChapter);
    if (!text.IsEmpty())
        HoldSession(kChapterPauseText);
    g_pOstrelMesoth->GetMultiplayerMessages().SendChapterAnnounce(uint8_t(nChapter), text);
    if (text.IsEmpty())
        return;
    SetChapterText(text.GetResRefStr());
    // Shown again from itself, the screen keeps the text just loaded.
    CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
    if (pActive != nullptr && pActive != this)
        pActive->SelectEngine(this);
}

void CScreenChapter::SetChapterText(const CString& strText)
{
    m_nMode = kModeChapter;
    CVisGame* pGame = Game();
    const CGameVariable* pChapter = pGame != nullptr ? pGame->GetGlobalVariables().Find("CHAPTER") : nullptr;
    m_nChapter = std::clamp<int32_t>(pChapter != nullptr ? pChapter->m_nValue : 0, 0, kLastChapter);
    m_text = strText;
    ClearText(false);
    if (strText.IsEmpty() || !LoadText(m_text))
        return;
    const bool bThird = pGame != nullptr && pGame->IsDuskMeresCampaign();
    SetPanel(bThird ? kThirdCampaignPanel : uint32_t(m_nChapter));
}

void CScreenChapter::StartTextScreen(const CResRef& text)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    HoldSession(kTextPauseText);
    g_pOstrelMesoth->GetMultiplayerMessages().SendTextScreenAnnounce(text);
    if (text.IsEmpty())
        return;
    PlayCredits(text.GetResRefStr());
    // Shown again from itself, the screen keeps the text just loaded.
    CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
    if (pActive != nullptr && pActive != this)
        pActive->SelectEngine(this);
}

void CScreenChapter::ReadDefaultCell(const CString& strDefault)
{
    m_nTextPanel = ChapterCellNumber(strDefault);
    m_bStarred = !strDefault.IsEmpty() && strDefault.GetAt(0) == '*' ? 1 : 0;
    m_strPicture = m_bStarred != 0 ? strDefault.Mid(1) : strDefault;
}

void CScreenChapter::PlayCredits(const CString& strText)
{
    m_nMode = kModeTextScreen;
    CString strTable = strText;
    if (strText.CompareNoCase("25ecred") == 0) {
        m_nMode = kModeEndCredits;
    } else if (strText.CompareNoCase("25ecredNORM") == 0) {
        m_nMode = kModeCredits;
        strTable = "25ecred";
    }
    m_text = strTable;
    C2DArray table;
    table.ExportToDatabase(m_text);
    ReadDefaultCell(table.GetDefault());
    if (m_bStarred != 0 && m_nMode == kModeTextScreen && g_pSoundMixer != nullptr)
        for (int nChannel : {1, 17, 16})
            g_pSoundMixer->SetChannelVolume(nChannel, 0);
    ClearText(false);
    if (LoadText(m_text))
        ShowPicturePanel();
}

bool CScreenChapter::StartDream(uint8_t bInn, const CString& strTable)
{
    m_nMode = bInn != 0 ? kModeInnDream : kModeDream;
    m_strPicture = "";
    m_bStarred = 0;
    CVisGame* pGame = Game();
    if (!strTable.IsEmpty()) {
        m_text = strTable;
        C2DArray table;
        table.Load(m_text);
        ReadDefaultCell(table.GetDefault());
    } else {
        m_nTextPanel = pGame != nullptr ? pGame->GetDreamValue() : 0;
        m_text = ChapterDreamTable(m_nTextPanel);
    }
    const bool bExists = ResourceExists(m_text, RES_TYPE_2DA);
    ClearText(false);
    if (LoadText(m_text))
        ShowPicturePanel();
    return bExists;
}

void CScreenChapter::ShowPicturePanel()
{
    CResRef picture;
    picture = m_strPicture;
    if (m_bStarred != 0) {
        SetPanel(kCreditsPanel);
        if (CUIPanel* pCredits = GetManager()->IsLoaded() ? GetManager()->GetPanel(kCreditsPanel) : nullptr)
            if (auto* pPicture = dynamic_cast<CUIControlButtonToggleChapterP50C4*>(pCredits->GetControl(kPicture)))
                pPicture->SetPicture(picture);
        return;
    }
    if (!m_strPicture.IsEmpty() && ResourceExists(picture, RES_TYPE_MOS)) {
        if (CUIPanel* pPicturePanel = GetManager()->IsLoaded() ? GetManager()->GetPanel(kPicturePanel) : nullptr)
            pPicturePanel->GetMosaic().SetResRef(picture);
        SetPanel(kPicturePanel);
        return;
    }
    // Panel 50 + n; a number that leaves the panel ids names none.
    const int64_t nPanel = int64_t(kFirstTextPanel) + int64_t(m_nTextPanel);
    SetPanel(nPanel >= 0 && nPanel < int64_t(std::numeric_limits<uint32_t>::max()) ? uint32_t(nPanel)
                                                                                  : std::numeric_limits<uint32_t>::max());
}

int32_t CScreenChapter::FindNextDream(int32_t nDream)
{
    CVisGame* pGame = Game();
    const int64_t nChapter = std::min<int64_t>(pGame != nullptr ? pGame->GetCurrentChapter() : 0, kLastChapter);
    // Dreams belong to the chapters the screen keeps, 0..12.
    for (int64_t n = std::max<int64_t>(int64_t(nDream) + 1, 0); n <= nChapter; n++)
        if (ResourceExists(ChapterDreamTable(n), RES_TYPE_2DA))
            return int32_t(n);
    return -1;
}

// ---- Per tick ----

void CScreenChapter::StartMusic()
{
    if (g_pSoundMixer == nullptr)
        return;
    g_pSoundMixer->DimMusic(true);
    switch (m_nMode) {
    case kModeEndCredits:
    case kModeCredits:
        g_pSoundMixer->StartSong(kCreditsSong, 1, true);
        g_pSoundMixer->DimMusic(false);
        break;
    case kModeTextScreen:
        if (CUIPanel* pCredits = GetManager()->IsLoaded() ? GetManager()->GetPanel(kCreditsPanel) : nullptr)
            if (pCredits->IsActive())
                g_pSoundMixer->StartSong(kTextScreenSong, 3, true);
        break;
    default:
        g_pSoundMixer->StartSong(-1, 3, true);
        break;
    }
}

void CScreenChapter::StepVoice()
{
    if (m_nVoiceIndex <= 0 || m_voice.IsSoundPlaying(false))
        return;
    uint32_t nStrref = 0;
    if (m_nVoiceIndex >= GetStrrefCount() || !FetchStrref(m_nVoiceIndex, nStrref)) {
        m_nVoiceIndex = -1;
        return;
    }
    CTlkString entry;
    g_pOstrelMesoth->GetTlkTable().Fetch(nStrref, entry);
    m_voice.Stop();
    m_voice.SetResRef(entry.m_sound.m_resRef);
    m_voice.SetChannel(0, nullptr);
    if (!entry.m_sound.m_resRef.IsEmpty())
        m_voice.Play(false);
    m_nVoiceIndex++;
}

void CScreenChapter::StepPictures()
{
    if (m_pictures.IsEmpty())
        return;
    if (m_nPictureTicks++ <= kPictureTicks)
        return;
    m_nPictureTicks = 0;
    const CResRef* pPicture = nullptr;
    if (POSITION pos = m_pictures.FindIndex(m_nPictureIndex))
        pPicture = m_pictures.GetAt(pos);
    if (++m_nPictureIndex > m_pictures.GetCount())
        m_nPictureIndex = 0;
    if (pPicture == nullptr)
        return;
    CUIPanel* pCredits = GetManager()->IsLoaded() ? GetManager()->GetPanel(kCreditsPanel) : nullptr;
    if (pCredits == nullptr)
        return;
    if (auto* pControl = dynamic_cast<CUIControlButtonToggleChapterP50C4*>(pCredits->GetControl(kPicture))) {
        pControl->SetPicture(*pPicture);
        pControl->InvalidateRect(nullptr);
    }
}

void CScreenChapter::TimerSynchronousUpdate()
{
    if (m_nMusicCountdown >= 0) {
        if (m_nMusicCountdown == 0)
            StartMusic();
        m_nMusicCountdown--;
    }
    if (m_bFirstFrame != 0 && m_pStrrefs != nullptr) {
        StepVoice();
        if (CUIControlTextDisplay* pDisplay = GetTextDisplay()) {
            if (m_bEndReached == 0 && m_nCurrentLine >= pDisplay->GetLineCount() - pDisplay->GetMaxLines()) {
                m_nEndTime = Now();
                m_bEndReached = 1;
            }
            pDisplay->OnScrollDown();
        }
    }
    if (m_bEndReached != 0 && Now() - m_nEndTime > kSessionContinueDelay && ChapterSession() != nullptr) {
        Continue();
        return;
    }
    StepPictures();
    ApplyCursorState(0);
    CScreenBase::TimerSynchronousUpdate();
}

void CScreenChapter::Render()
{
    if (CVisGame* pGame = Game())
        pGame->WriteSavePreview();
    CScreenBase::Render();
    if (g_pVidMode != nullptr)
        g_pVidMode->Flip(true);
    if (m_bFirstFrame == 0) {
        m_nStartTime = Now();
        m_bFirstFrame = 1;
    }
}

// ---- Engine slots ----

void CScreenChapter::EngineInitialized()
{
    RegisterChapterControlClasses();
    CResRef name;
    name = "GUICHAP";
    GetManager()->LoadScreen(this, name);
    SetPortraitSelection(-1);
    m_pPanel = nullptr;
    if (!GetManager()->IsLoaded())
        return;
    // Every panel waits, switched off, until a text asks for it.
    for (POSITION pos = GetManager()->GetPanels().GetHeadPosition(); pos != nullptr;) {
        CUIPanel* pPanel = GetManager()->GetPanels().GetNext(pos);
        pPanel->SetActive(false);
        pPanel->SetInactiveRender(false);
    }
}

void CScreenChapter::EngineGameInit() { SetPortraitSelection(-1); }

void CScreenChapter::EngineDestroyed()
{
    m_pPanel = nullptr;
    GetManager()->UnloadPanels();
}

void CScreenChapter::EngineActivated()
{
    CResRef font;
    font = "TREVAN";
    m_font.SetResRef(font);
    ApplyCursorState(0);
    if (CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr) {
        pCursor->SetVisible(true);
        pCursor->SetCursor(0, true, -1);
        pCursor->UpdatePointer();
    }
    GetManager()->InvalidateRect(nullptr);
    if (CVisGame* pGame = Game())
        if (CGameArea* pArea = pGame->GetVisibleArea())
            if (pArea->GetSongTimer() > 0)
                pArea->SetSongTimer(0);
    m_nMusicCountdown = kMusicDelay;
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->StartSong(-1, 5, true);
}

void CScreenChapter::EngineDeactivated()
{
    CVisGame* pGame = Game();
    const int32_t nMode = pGame != nullptr ? pGame->GetGameMode().GetMode() : CGameMode::kModeNone;
    if (CGameCursor* pCursor = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetCursor() : nullptr) {
        if (nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden)
            pCursor->SetVisible(false);
        pCursor->UpdatePointer();
    }
    screen_common::ReleaseMouseCapture(m_manager);
    if (nMode == CGameMode::kModeDialog || nMode == CGameMode::kModeDialogPaused)
        if (CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr)
            pWorld->EndDialog(0, 1);
    if (g_pSoundMixer != nullptr)
        g_pSoundMixer->StartSong(-1, 5, true);
}

void CScreenChapter::OnKeyDown(int32_t nKeys)
{
    for (int32_t i = 0; i < nKeys && i < m_keys.kCount; i++) {
        const uint32_t nKey = m_keys.m_buffer[i];
        if (GetManager()->OnKeyDown(int32_t(nKey)))
            continue;
        if (nKey == screen_keys::kKeyTab) {
            GetManager()->ArmToolTip();
        } else if (nKey == screen_keys::kKeyReturn) {
            Continue();
            return;
        } else if (nKey == screen_keys::kKeyPrintScreen && g_pVidMode != nullptr) {
            g_pVidMode->RequestScreenShot();
        }
    }
}

void CScreenChapter::SelectPortrait(int32_t nSlot)
{
    const int32_t nPrevious = GetPortraitSelection();
    SetPortraitSelection(nSlot);
    UpdateButtons();
    if (CUIPanel* pPortraits = GetManager()->IsLoaded() ? GetManager()->GetPanel(1) : nullptr)
        if (nPrevious >= 0)
            if (CUIControlBase* pControl = pPortraits->GetControl(uint32_t(nPrevious)))
                pControl->InvalidateRect(nullptr);
    GetManager()->InvalidateRect(nullptr);
}

void CScreenChapter::OnLeaveEngine() { EndCredits(); }
