// Services of the game object that act on the whole party (gold,
// experience, dream scripts, which members this machine controls) and the
// message-log lines of game events.

#include <cstdlib>
#include <memory>
#include <vector>

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "game/GameServices.h"
#include "game/VisGame.h"
#include "libsql/sql.h"
#include "messages/GameMessages.h"
#include "resource/ResourceIndex.h"
#include "script/Script.h"
#include "screens/world/ScreenWorld.h"
#include "sound/Sound.h"
#include "ui/UIControl.h"
#include "ui/UIPanel.h"

namespace {

constexpr uint32_t kGameEventBit = 0x10;
constexpr uint32_t kFeedbackColor = 0xC8FFC8;
constexpr uint32_t kJournalEmptyColor = 0x64C8FF;
constexpr uint32_t kJournalTextColor = 0x96C8FF;
constexpr int kFeedbackChannel = 14;
constexpr uint16_t kOpcodeExperience = 104;
constexpr uint32_t kJournalTitle = 11359;
constexpr uint32_t kJournalNoText = 61434;
// The journal control of the main game screen lights up for quest 1.
constexpr uint32_t kJournalButtonPanel = 0;
constexpr uint32_t kJournalButtonControl = 2;

// A line of the message log made of texts.
void PostLine(const CString& strName, const CString& strText, uint32_t nNameColor, uint32_t nTextColor)
{
    auto* pMessage = new CMessageDisplayTextStrings(strName, strText, nNameColor, nTextColor, -1, 0, 0);
    pMessage->m_bEveryMode = 1;
    PostObjectMessage(pMessage);
}

// A line of the message log made of string references.
void PostStrrefLine(int32_t nName, int32_t nText, uint32_t nNameColor, uint32_t nTextColor)
{
    auto* pMessage = new CMessageDisplayText(nName, nText, nNameColor, nTextColor, -1, 0, 0);
    pMessage->m_bEveryMode = 1;
    PostObjectMessage(pMessage);
}

// The string's own sound, once, at the listener.
void PlayFeedbackSound(const CTlkSound& sound, CGameArea* pArea)
{
    if (sound.m_resRef == "" || g_pMesoth == nullptr || g_pMesoth->GetSoundMixer() == nullptr)
        return;
    CSound wave;
    wave.SetResRef(sound.m_resRef);
    wave.SetChannel(kFeedbackChannel, pArea);
    if (!wave.IsFireAndForget())
        wave.SetFireAndForget(1);
    wave.Play(false);
}

// "<gain or loss text><separator><amount>", with the text's sound.
void AmountFeedback(int32_t nValue, uint32_t nGain, uint32_t nLoss, const char* pszSeparator, CGameArea* pArea)
{
    if (nValue == 0)
        return;
    CTlkString fetched;
    g_pOstrelMesoth->GetTlkTable().Fetch(nValue > 0 ? nGain : nLoss, fetched);
    CString strNumber;
    strNumber.Format("%d", nValue > 0 ? nValue : int32_t(0u - uint32_t(nValue)));
    PlayFeedbackSound(fetched.m_sound, pArea);
    CString strText = fetched.m_szText.IsEmpty() ? strNumber : fetched.m_szText + pszSeparator + strNumber;
    PostLine(CString(), strText, 0, kFeedbackColor);
}

}  // namespace

void CVisGame::FeedbackEvent(uint16_t nKind, int32_t nValue)
{
    if ((m_options.m_nEffectTextLevel & kGameEventBit) == 0 || g_pOstrelMesoth == nullptr)
        return;
    switch (nKind) {
    case kFeedbackGold: AmountFeedback(nValue, 17572, 17573, ": ", GetVisibleArea()); break;
    case kFeedbackExperience: AmountFeedback(nValue, 17574, 17575, ": ", GetVisibleArea()); break;
    case kFeedbackReputation: AmountFeedback(nValue, 19686, 19687, ":", GetVisibleArea()); break;
    case kFeedbackItemTaken: PostStrrefLine(-1, 17576, 0, kFeedbackColor); break;
    case kFeedbackItemGiven: PostStrrefLine(-1, 17577, 0, kFeedbackColor); break;
    case kFeedbackObjectNotice: PostStrrefLine(-1, 10959, 0, kFeedbackColor); break;
    case kFeedbackWorldMap: PostStrrefLine(-1, 11360, 0, kFeedbackColor); break;
    case kFeedbackTravel:
    case kFeedbackRest: {
        // Less than an hour is not worth a line.
        if (nValue < int32_t(CTimerWorld::kTicksPerHour))
            return;
        CString strText;
        m_worldTimer.SetTimeTokens(uint32_t(nValue), nKind == kFeedbackTravel ? 10689 : 10690, &strText);
        PostLine(CString(), strText, 0, kFeedbackColor);
        break;
    }
    case kFeedbackJournal: {
        CString strTitle = FetchText(kJournalTitle);
        CString strText = FetchText(uint32_t(nValue));
        int nBreak = strText.Find('\n');
        if (nBreak >= 0)
            strText = strText.Left(nBreak);
        strText.TrimLeft();
        if (strText.IsEmpty())
            PostStrrefLine(int32_t(kJournalTitle), int32_t(kJournalNoText), kFeedbackColor, kJournalEmptyColor);
        else
            PostLine(strTitle, strText, kFeedbackColor, kJournalTextColor);
        sql_query(g_pDatabase, "SELECT quest_id FROM journals_quests SEARCH journal_id ?1 WHERE quest_id = 1;", nValue);
        while (sql_query(g_pDatabase, nullptr) != 0) {
            CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen();
            CUIPanel* pPanel = pWorld != nullptr ? pWorld->GetManager()->GetPanel(kJournalButtonPanel) : nullptr;
            auto* pButton = pPanel != nullptr ? dynamic_cast<CUIControlButtonToggle*>(pPanel->GetControl(kJournalButtonControl))
                                              : nullptr;
            if (pButton != nullptr) {
                pButton->SetSelected(true);
                pButton->InvalidateRect(nullptr);
            }
        }
        break;
    }
    case kFeedbackSpellOff:
    case kFeedbackSpellOn:
        PostObjectMessage(new CMessageDisplayTextIds(-1, nKind == kFeedbackSpellOff ? 8856 : 8887, 0, kFeedbackColor, -1, nValue,
                                        nValue));
        break;
    default:
        break;
    }
}

void CVisGame::AddPartyGold(int32_t nAmount)
{
    if (nAmount == 0)
        return;
    if (IsSessionOpen()) {
        PostObjectMessage(new CMessageChangePartyGold(0, 1, nAmount, -1, -1));
        return;
    }
    uint32_t& nGold = m_gameMode.m_nPartyGold;
    if (nAmount < 0 && uint32_t(0) - uint32_t(nAmount) > nGold)
        nGold = 0;
    else
        nGold += uint32_t(nAmount);
}

void CVisGame::AddExperienceToParty(uint32_t nAmount)
{
    std::vector<int32_t> living;
    for (int n = 0; n < m_nPartySize; n++) {
        CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]);
        if (pSprite != nullptr && pSprite->IsAlive())
            living.push_back(m_partyMembers[n]);
    }
    uint32_t nCount = living.empty() ? 1 : uint32_t(living.size());
    uint32_t nShare = nAmount / nCount;
    uint32_t nRemainder = nAmount % nCount;
    CItemEffectRecord record;
    InitItemEffect(record, kOpcodeExperience);
    record.m_nParam1 = nShare;
    record.m_nTiming = 1;
    FeedbackEvent(kFeedbackExperience, int32_t(nAmount));
    for (int32_t nId : living) {
        record.m_nParam1 = nShare + (nRemainder > 0 ? 1 : 0);
        if (nRemainder > 0)
            nRemainder--;
        CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), nId, CPoint(-1, -1), nId);
        if (pEffect != nullptr)
            PostObjectMessage(new CMessageAddEffect(pEffect, nId, nId));
    }
}

bool CVisGame::RunDreamScripts()
{
    for (int nSlot = 0; nSlot < kMaxPartySize; nSlot++) {
        int32_t nId = GetCharacterId(nSlot);
        CGameSprite* pSprite = ResolveSprite(nId);
        CScript* pScript = pSprite != nullptr ? pSprite->GetDreamScript() : nullptr;
        if (pScript == nullptr)
            continue;
        std::unique_ptr<CScriptResponse> pResponse = pScript->Evaluate(pSprite->GetPendingTriggers(), pSprite);
        if (pResponse->GetActions().empty())
            continue;
        std::vector<CScriptAction> actions;
        for (const auto& pAction : pResponse->GetActions())
            actions.push_back(*pAction);
        PostObjectMessage(new CMessageQueueResponse(actions, 0, 1, nId, nId));
        return true;
    }
    return false;
}

uint8_t CVisGame::GetLocalPartyMask() const
{
    uint8_t nMask = 0;
    for (int n = 0; n < m_nPartySize; n++) {
        CGameSprite* pSprite = ResolveSprite(m_partyMembers[n]);
        if (pSprite != nullptr && pSprite->IsLocallyControlled())
            nMask |= uint8_t(1 << n);
    }
    return nMask;
}
