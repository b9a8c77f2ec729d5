#include "script/Script.h"

#include "script/GameAIObject.h"

// Evaluation of conditions and scripts for a scriptable object. Scripts are
// shared by every object that runs them, so evaluation never writes into
// their records: decoded objects live in copies.

namespace {

constexpr uint16_t kTriggerOr = 0x4089;
constexpr uint16_t kTriggerSwitch = 0x40E0;
constexpr uint16_t kStatusBit = 0x4000;

bool IsNegated(const CScriptTrigger& trigger)
{
    return (trigger.GetFlags() & 1) != 0;
}

}  // namespace

bool CScriptTrigger::MatchesEvent(const CScriptTrigger& tested) const
{
    if (m_nId != tested.m_nId)
        return false;
    if (tested.m_nInt1 != 0 && tested.m_nInt1 != m_nInt1)
        return false;
    return m_object.Matches(tested.m_object, false, false, false);
}

bool CScriptCondition::TriggerHolds(const CScriptTrigger& trigger, const CScriptTriggerList& pending,
                                    CGameAIObject* pObject)
{
    if ((trigger.GetId() & kStatusBit) != 0)
        // The flag tests answer a masked value: any non-zero one holds.
        return (pObject->EvaluateStatusTrigger(trigger) != 0) != IsNegated(trigger);
    for (const CScriptTrigger& event : pending) {
        // Decoded anew for every pending trigger, as an object function may
        // name another object by now.
        CScriptTrigger decoded = trigger;
        decoded.DecodeObject(pObject);
        if (event.MatchesEvent(decoded) != IsNegated(trigger))
            return true;
    }
    return false;
}

bool CScriptCondition::Holds(const CScriptTriggerList& pending, CGameAIObject* pObject) const
{
    bool bResult = false;
    int32_t nGroup = 0;  // members of the current OR group still to come
    bool bSwitched = false;
    CGameAIObject* pSwitched = nullptr;
    for (const auto& pTrigger : m_triggers) {
        if (nGroup <= 0)
            bResult = false;
        const uint16_t nId = pTrigger->GetId();
        if (nId == kTriggerOr)
            nGroup = pTrigger->GetInt1();
        else if (nId != kTriggerSwitch)
            nGroup--;
        if (nId == kTriggerSwitch) {
            bSwitched = true;
            pObject->GetTriggerObject(*pTrigger, pSwitched);
            if (pSwitched != nullptr && nGroup <= 0)
                bResult = true;
        } else if (bSwitched) {
            // Until a switch finds an object the triggers are passed over.
            if (pSwitched != nullptr) {
                bSwitched = false;
                bResult = bResult || TriggerHolds(*pTrigger, pending, pSwitched);
            }
        } else {
            bResult = bResult || TriggerHolds(*pTrigger, pending, pObject);
        }
        if (!bResult && nGroup <= 0)
            return false;
    }
    return m_triggers.empty() || bResult;
}

std::unique_ptr<CScriptResponse> CScript::Evaluate(const CScriptTriggerList& pending, CGameAIObject* pObject)
{
    auto pResult = std::make_unique<CScriptResponse>();
    uint16_t nBlock = 0;
    for (const auto& pBlock : m_blocks) {
        nBlock++;
        if (!pBlock->GetCondition().Holds(pending, pObject))
            continue;
        // A holding block without responses has nothing to give: the
        // following blocks are asked instead.
        CScriptResponse* pPicked = pBlock->GetResponseSet().PickResponse();
        if (pPicked == nullptr)
            continue;
        pResult->AppendFrom(*pPicked);
        pResult->SetResponseNumber(pPicked->GetResponseNumber());
        pResult->SetBlockNumber(nBlock);
        if (!pResult->HasAction(CScriptAction::kContinue))
            break;
    }
    return pResult;
}
