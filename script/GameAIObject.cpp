#include "script/GameAIObject.h"

#include "area/GameArea.h"
#include "effects/GameEffect.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"

namespace {

// Search-map terrain costs by terrain code; 255 blocks.
constexpr uint8_t kVisibleTerrain[CGameAIObject::kTerrainCodes] = {255, 5, 5, 5, 5, 5, 5, 5,
                                                                    5,   5, 255, 5, 5, 255, 5, 5};
constexpr uint8_t kWalkingTerrain[CGameAIObject::kTerrainCodes] = {255, 5, 5,   5, 5,   5,   5,   5,
                                                                    255, 5, 255, 5, 255, 255, 255, 5};

// The range options' defaults; the options themselves come with the game
// options' range settings.
constexpr int32_t kVisualRangeUnit = 32;
constexpr int32_t kAudibleRangeUnit = 48;

}  // namespace

CGameAIObject::CGameAIObject()
{
    m_nObjectType = kTypeAIObject;
    // Objects made together must not all run their scripts on one tick.
    m_nScriptSkipCounter = int16_t(RandomRange(15));
    // Made in the list itself: every object starts with it.
    m_pendingTriggers.emplace_back(kTriggerCreated, 0);
    TakeAddedTrigger();
    m_bForceScriptPass = 1;
    m_bForceScriptPass2 = 0;
    m_nTickRandom = uint32_t(RandomRange(32767));
}

CGameAIObject::CRecordedObjects::CRecordedObjects()
{
    for (int i = 0; i < kTriggerObjects; i++) {
        m_objects[i].SetNoObject();
        m_sent[i].SetNoObject();
    }
}

CGameAIObject::CRecordedObjects& CGameAIObject::Recorded()
{
    if (m_pRecorded == nullptr)
        m_pRecorded = std::make_unique<CRecordedObjects>();
    return *m_pRecorded;
}

// The members free what the object owns (scripts, queued actions, pending
// triggers, timers): none of them refers to another, so their own order
// serves, and each is emptied once.
CGameAIObject::~CGameAIObject() = default;

bool CGameAIObject::PassTime(uint32_t nTicks)
{
    ExpireTimers(nTicks / 15);
    m_nFloatingTextId = -1;
    return true;
}

void CGameAIObject::RemoveFromArea()
{
    LeaveArea();
    if (GetObjectType() == kTypeGameScriptRunner)
        return;
    if (CObjectTable::Delete(GetId()) != 0)
        return;
    // The area that built the object lets go first, so that neither it nor
    // the table frees it again.
    if (CGameArea* pOwner = GetOwnerArea())
        pOwner->ReleaseObject(this);
    delete this;
}

void CGameAIObject::ClearActions(bool bKeepFlagged)
{
    if (!bKeepFlagged)
        m_queue.clear();
    else
        m_queue.EraseIf([](const CScriptAction& action) { return (action.GetFlags() & 1) == 0; });
    ResetResponseIds();
}

void CGameAIObject::AddEffect(CGameEffect* pEffect, uint32_t nFlag1, uint32_t nFlag2, uint32_t nFlag3)
{
    (void)nFlag1, (void)nFlag2, (void)nFlag3;
    delete pEffect;
}

void CGameAIObject::ClearAllActions(uint32_t nFlag)
{
    (void)nFlag;
    ClearActions(false);
    ClearTriggers();
    SetCurrentAction(CScriptAction::EmptyAction());
    m_currentAction = CScriptAction::EmptyAction();
}

int16_t CGameAIObject::GetVisualRange() const
{
    return int16_t(int32_t(m_nRange) * kVisualRangeUnit);
}

int16_t CGameAIObject::GetAudibleRange() const
{
    return int16_t(int32_t(m_nRange) * kAudibleRangeUnit);
}

const uint8_t* CGameAIObject::GetVisibleTerrainTable() const
{
    return kVisibleTerrain;
}

const uint8_t* CGameAIObject::GetTerrainTable() const
{
    return kWalkingTerrain;
}

void CGameAIObject::ResetResponseIds()
{
    SetResponseIds(kNoResponse, kNoResponse, kNoResponse);
}

void CGameAIObject::SetResponseIds(uint16_t nResponse, uint16_t nBlock, uint16_t nLevel)
{
    m_nResponseNumber = nResponse;
    m_nBlockNumber = nBlock;
    m_nScriptLevel = nLevel;
}

void CGameAIObject::ClearTriggers()
{
    ProcessPendingTriggers();
    m_pendingTriggers.clear();
}

void CGameAIObject::ExpireTimers(uint32_t nElapsed)
{
    for (auto it = m_timers.begin(); it != m_timers.end();) {
        it->m_nTicksRemaining -= int32_t(nElapsed);
        if (it->m_nTicksRemaining >= 1) {
            ++it;
            continue;
        }
        AddTrigger(CScriptTrigger(kTriggerTimerExpired, it->m_nId));
        it = m_timers.erase(it);
    }
}

void CGameAIObject::SetScriptName(const CString& strName)
{
    m_strScriptName = strName.GetLength() > 32 ? strName.Left(32) : strName;
}
