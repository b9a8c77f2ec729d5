// What a creature says and how it stands in a conversation: its name and
// name code, its spoken lines, its wish to pause the game (the reason's line
// goes to the world screen, which pauses and shows it on its next tick), the
// dialog flag and mode, the greeting, and the breaking of a dialog.
#include <algorithm>
#include <cctype>
#include <string>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "multiplayer/Network.h"
#include "screens/map/ScreenMap.h"
#include "screens/world/ScreenWorld.h"
#include "script/GameDialog.h"

namespace {

constexpr uint32_t kDialogTurnsHostile = 0x1, kDialogThenAction108 = 0x2, kDialogThenAction179 = 0x4;
constexpr uint32_t kDialogBreakBits = kDialogTurnsHostile | kDialogThenAction108 | kDialogThenAction179;
constexpr uint16_t kActionLeaveDialog = 83, kAction108 = 108, kAction179 = 179;
constexpr int32_t kStatSeeInvisible = 81;
constexpr int16_t kGreetingStanding = -300;
constexpr uint8_t kGreetingAgain = 20, kGreetingFirst = 1;
constexpr int16_t kDialogActions[] = {8, 137, 198, 265, 266, 267, 293, 294, 334};

CScriptAction HeadAction(uint16_t nId, int32_t nInt1)
{
    CScriptAction action;
    action.SetActionId(nId);
    action.SetInt1(nInt1);
    return action;
}

constexpr uint32_t kReasonAlwaysShown = 256;
constexpr int32_t kOtherReasonText = 17324;

int32_t ReasonText(uint32_t nReason)
{
    static constexpr struct {
        uint32_t nReason;
        int32_t nText;
    } kTexts[] = {{1, 17113},  {2, 17114},  {4, 17115},   {8, 17116},   {16, 17117},   {32, 17118},
                  {64, 10014}, {128, 23511}, {256, 7666}, {512, 31874}, {1024, 58225}};
    for (const auto& entry : kTexts) {
        if (entry.nReason == nReason)
            return entry.nText;
    }
    return kOtherReasonText;
}

}  // namespace

void CGameSprite::AutoPause(uint32_t nReason)
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pGame == nullptr || pWorld == nullptr)
        return;
    if (nReason != kReasonAlwaysShown && (pGame->GetOptions().m_nAutoPauseState & nReason) == 0)
        return;
    const int32_t nId = GetId();
    if (pGame->GetPartySlot(nId) == -1 && !pGame->IsGlobalCreature(nId) && !pGame->IsInCreatureList2(nId))
        return;
    if (!g_pOstrelMesoth->GetNetwork().IsSessionOpen()) {
        CEngine* pActive = g_pOstrelMesoth->GetActiveEngine();
        if (pActive != static_cast<CEngine*>(pWorld) && pActive != static_cast<CEngine*>(g_pOstrelMesoth->GetMapScreen()))
            return;
    }
    pWorld->SetAutoPause(nId, ReasonText(nReason), GetNameColor(), int32_t(GetNameStrRef()));
}

// ---- Names ----

int32_t CGameSprite::GetNameStrRef() const
{
    if (m_baseStats.m_nameStrref != uint32_t(-1))
        return int32_t(m_baseStats.m_nameStrref);
    CVisGame* pGame = Game();
    const int32_t nSlot = pGame != nullptr ? std::max<int32_t>(pGame->GetPartyOrderIndex(GetId()), 0) : 0;
    return -nSlot - 2;
}

CString CGameSprite::GetName() const
{
    if (m_baseStats.m_nameStrref == uint32_t(-1))
        return m_strOwnName;
    CString strName;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strName, m_baseStats.m_nameStrref);
    return strName;
}

CString CGameSprite::GetNameOfRef(int32_t nRef)
{
    CString strName;
    if (nRef >= -7 && nRef <= -2) {
        CVisGame* pGame = Game();
        CGameObject* pObject = nullptr;
        if (pGame != nullptr && CObjectTable::GetObject(pGame->GetPartyOrderId(-nRef - 2), pObject) == 0 &&
            pObject != nullptr && pObject->GetObjectType() == kTypeSprite)
            strName = static_cast<CGameSprite*>(pObject)->GetName();
        return strName;
    }
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(strName, uint32_t(nRef));
    return strName;
}

// ---- The spoken line ----

void CGameSprite::DisplaySpeech(int32_t nName, int32_t nText, uint32_t rgbName, uint32_t rgbText)
{
    if (g_pOstrelMesoth == nullptr)
        return;
    const CString strName = GetNameOfRef(nName);
    CTlkString text;
    g_pOstrelMesoth->GetTlkTable().Fetch(uint32_t(nText), text);
    if (!text.m_sound.m_resRef.IsEmpty()) {
        CSound& voice = GetSound();
        voice.SetResRef(text.m_sound.m_resRef);
        voice.SetChannel(kSpeechChannel, GetArea());
        voice.PlayAt(GetPosition().x, GetPosition().y, 0, false);
    }
    std::string strLine = static_cast<const char*>(text.m_szText);
    const auto notBlank = [](unsigned char ch) { return std::isspace(ch) == 0; };
    strLine.erase(strLine.begin(), std::find_if(strLine.begin(), strLine.end(), notBlank));
    strLine.erase(std::find_if(strLine.rbegin(), strLine.rend(), notBlank).base(), strLine.end());
    CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
    if (!strLine.empty() && pWorld != nullptr)
        pWorld->DisplayTextWithColors(strName, CString(strLine.c_str()), rgbName, rgbText, -1, false);
}

bool CGameSprite::CanSeeInvisible() const
{
    if (GetActiveStats().GetStat(kStatSeeInvisible) != 0)
        return true;
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetGameMode().GetMode() == CGameMode::kModeGameOver;
}

// ---- Dialog state ----

void CGameSprite::SetDialogState(int32_t nState, int32_t nWait)
{
    m_nDialogState = nState;
    m_nDialogWait = nWait;
    if (CVisGame* pGame = Game())
        pGame->UpdatePortraitById(GetId(), 1);
}

bool CGameSprite::IsDialogAction(int16_t nActionId)
{
    return std::find(std::begin(kDialogActions), std::end(kDialogActions), nActionId) != std::end(kDialogActions);
}

bool CGameSprite::IsInDialog() const
{
    return (m_nDialogWait == 1 && m_nDialogState != 0) || IsDialogAction(GetCurrentAction().GetActionId());
}

void CGameSprite::PlayDialogGreeting(CGameSprite* pTarget)
{
    if (pTarget == nullptr || g_pOstrelMesoth == nullptr)
        return;
    const uint8_t nEntry = pTarget->GetTimesTalkedTo() != 0 ? kGreetingAgain : kGreetingFirst;
    if (!g_pOstrelMesoth->GetNetwork().IsSessionOpen()) {
        if (pTarget->m_nHappiness > kGreetingStanding)
            pTarget->PlaySoundSetEntry(nEntry);
        return;
    }
    PostMessage(new CMessagePlaySoundSetEntry(nEntry, 0, 1, GetId(), pTarget->GetId()));
}

void CGameSprite::BreakDialog(bool bAtOnce)
{
    CScreenWorld* pWorld = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWorldScreen() : nullptr;
    if (pWorld == nullptr)
        return;
    CGameDialog& dialog = pWorld->GetDialog();
    const uint32_t nFlags = dialog.GetDialogFlagsLoaded();
    if ((nFlags & kDialogBreakBits) == 0)
        return;
    // The same change as the becoming-an-enemy action: every specifier,
    // so that it is saved, and a state message for the peers.
    const auto turnHostile = [this] { BecomeEnemy(); };
    const auto replaceActions = [this](uint16_t nId, int32_t nInt1) {
        ClearActions(false);
        InsertAction(HeadAction(nId, nInt1));
    };
    if (dialog.GetOwnerId() == uint32_t(GetId())) {
        if (!bAtOnce) {
            if ((nFlags & kDialogTurnsHostile) != 0)
                turnHostile();
            else if ((nFlags & kDialogThenAction108) != 0)
                replaceActions(kAction108, 0);
            else if ((nFlags & kDialogThenAction179) != 0)
                replaceActions(kAction179, 0);
        }
        pWorld->EndDialog(0, 0);
    } else if (m_nDialogWait == 1 || m_nDialogWait == 2) {
        PostMessage(new CMessageSetDialogMode(0, uint16_t(m_nDialogWait), GetId(), GetId()));
    }
    if (!IsDialogAction(GetCurrentAction().GetActionId()) || GetActionResult() != 0)
        return;
    if (bAtOnce) {
        replaceActions(kActionLeaveDialog, 1);
    } else if ((nFlags & kDialogTurnsHostile) != 0) {
        turnHostile();
        replaceActions(kActionLeaveDialog, 1);
    } else if ((nFlags & kDialogThenAction108) != 0) {
        replaceActions(kAction108, 0);
    } else if ((nFlags & kDialogThenAction179) != 0) {
        replaceActions(kAction179, 0);
    } else {
        replaceActions(kActionLeaveDialog, 1);
    }
}

void CGameSprite::SetPortraitIconFlag(uint32_t n)
{
    m_bSecondPortraitMark = uint8_t(n != 0);
    if (CVisGame* pGame = Game())
        pGame->UpdatePortraitById(GetId(), 1);
}
