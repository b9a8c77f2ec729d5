// Actions that only play the creature's animation: swings timed like a
// round of attacks, the damage sequence, and lying dead for a while. None
// touches another object; each posts a sequence only when it differs from
// the one shown.
#include <algorithm>

#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "messages/GameMessages.h"

namespace {

constexpr int16_t kActionOneSwing = 339;
constexpr int16_t kActionPlayDeadInterruptible = 290;
constexpr int16_t kLastLookupRow = 10;
// Codes of the timing bitmaps.
constexpr uint8_t kCodeReady = 0, kCodeSwing = 6, kCodeSwingOnce = 7, kCodeHit = 9, kCodeRoundOver = 15;

}  // namespace

int16_t CGameSprite::PlayAttackRound()
{
    const bool bOneSwing = GetCurrentAction().GetActionId() == kActionOneSwing;
    if (m_nAttackRoundStep == 0)
        m_nAttackRoundRow = int16_t(std::clamp(5 + RandomRange(6) - 6 / 2, 0, int32_t(kLastLookupRow)));

    const auto post = [this](uint8_t nSeq) {
        if (m_nCurrentSequence != nSeq)
            PostMessage(new CMessageSetSequence(nSeq, GetId(), GetId()));
    };
    const int32_t nAttacks = GetActiveStats().m_numberOfAttacks;
    uint8_t nCode = kCodeReady;
    if (nAttacks <= 0) {
        if (bOneSwing)
            return kActionDone;
    } else {
        // Half attacks (codes 6-10) share the tables of 1-5. Row and column
        // go as bytes: the round's end (-2) reads column 254, past the
        // bitmap, which every animation answers with 15.
        const uint8_t nTable = uint8_t(nAttacks <= 5 ? nAttacks : nAttacks - 5);
        const uint8_t nRow = uint8_t(m_nAttackRoundRow), nColumn = uint8_t(m_nAttackRoundStep);
        CCreatureAnimation* pAnimation = m_animation.GetAnimation();
        if (pAnimation != nullptr)
            nCode = pAnimation->GetLookupValue(nTable, nRow, nColumn);
        else if (nColumn > kLastLookupColumn)
            nCode = kCodeRoundOver;
    }

    switch (nCode) {
    case kCodeReady:
        if (bOneSwing && GetCurrentAction().GetInt1() != 0)
            return kActionDone;
        post(kSeqReady);
        return kActionInterruptible;
    case kCodeSwing:
        if (!bOneSwing)
            post(kSeqSwing);
        return kActionRunning;
    case kCodeSwingOnce:
        post(kSeqSwing);
        if (bOneSwing)
            GetCurrentAction().SetInt1(1);
        return kActionRunning;
    case kCodeHit:
        post(kSeqSwing);
        return kActionRunning;
    case kCodeRoundOver:
        return kActionDone;
    default:
        return kActionRunning;
    }
}

int16_t CGameSprite::PlayDamageSequence()
{
    if (m_nDamageSequenceSteps == 0 && m_baseStats.m_hitPoints == 0) {
        m_bDamageSequenceEnded = 0;
        m_nDamageSequenceSteps = 0;
        return kActionDone;
    }
    if (m_nCurrentSequence != kSeqDamage)
        PostMessage(new CMessageSetSequence(kSeqDamage, GetId(), GetId()));
    m_nDamageSequenceSteps++;
    if (m_bDamageSequenceEnded == 0)
        return kActionRunning;
    m_bDamageSequenceEnded = 0;
    m_nDamageSequenceSteps = 0;
    if (m_nCurrentSequence != kSeqReady)
        PostMessage(new CMessageSetSequence(kSeqReady, GetId(), GetId()));
    return kActionDone;
}

int16_t CGameSprite::PlayDead()
{
    if (m_nCurrentSequence != kSeqDie && m_nCurrentSequence != kSeqDead)
        PostMessage(new CMessageSetSequence(kSeqDie, GetId(), GetId()));
    if (GetTicksInAction() == 0)
        PlaySoundSetEntry(kEventDying, 1, 0, 0);
    CScriptAction& action = GetCurrentAction();
    if (action.GetInt1() > 0) {
        action.SetInt1(action.GetInt1() - 1);
        return action.GetActionId() == kActionPlayDeadInterruptible ? kActionInterruptible : kActionRunning;
    }
    if (m_nCurrentSequence != kSeqAwake)
        PostMessage(new CMessageSetSequence(kSeqAwake, GetId(), GetId()));
    return kActionDone;
}
