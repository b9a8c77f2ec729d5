#include "screens/world/ScreenWorld.h"

#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/2DArray.h"

namespace {

constexpr uint8_t kEventMourns = 29;      // a member who knew the dead one
constexpr uint8_t kEventAnyoneMourns = 28;

// A party member that may speak now, other than the dead one.
CGameSprite* MournerOf(int32_t nId, const CString& strDeadName)
{
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) != 0 || pObject == nullptr ||
        pObject->GetObjectType() != CGameObject::kTypeSprite)
        return nullptr;
    auto* pSprite = static_cast<CGameSprite*>(pObject);
    if (!pSprite->IsControllable(0) || pSprite->GetScriptName() == strDeadName)
        return nullptr;
    return pSprite;
}

CVoiceQueueEntry MournerLine(CGameSprite& mourner, uint8_t nEvent)
{
    CVoiceQueueEntry entry;
    entry.m_nSpeakerId = mourner.GetId();
    entry.m_nSlot = mourner.PickSoundSetSlot(nEvent);
    entry.m_nDelay = entry.m_nSlot >= 0 ? mourner.FetchSoundSetEntry(entry.m_nSlot) : 0;
    return entry;
}

}  // namespace

void CScreenWorld::QueueDeathReaction(const CString& strDeadName)
{
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return;
    if (m_soundSetQueue.empty()) {
        CVoiceQueueEntry pause;
        pause.m_nDelay = kDeathReactionPause;
        m_soundSetQueue.push_back(pause);
    }
    const C2DArray* pTable = pGame->GetRules().FindTable("DEATH");
    CString strColumn = strDeadName;
    strColumn.MakeUpper();
    bool bFound = false;
    for (int32_t n = 0; n < pGame->GetNumCharacters(); n++) {
        CGameSprite* pMember = MournerOf(pGame->GetPartyMemberId(n), strDeadName);
        if (pMember == nullptr || pTable == nullptr)
            continue;
        CString strRow = pMember->GetScriptName();
        strRow.MakeUpper();
        if (pTable->GetAt(strColumn, strRow) != "1")
            continue;
        m_soundSetQueue.push_back(MournerLine(*pMember, kEventMourns));
        bFound = true;
    }
    if (bFound || pGame->GetNumCharacters() == 0)
        return;
    if (CGameSprite* pMember = MournerOf(pGame->GetPartyMemberId(RandomRange(pGame->GetNumCharacters())), strDeadName))
        m_soundSetQueue.push_back(MournerLine(*pMember, kEventAnyoneMourns));
}
