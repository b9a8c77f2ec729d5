#include "effects/GameEffectList.h"

#include <algorithm>
#include <cstring>

namespace {

// The 264-byte form narrowed to the item-effect record: the fields that
// form has room for.
void NarrowRecord(const CEffectRecord& in, uint8_t* pOut)
{
    CItemEffectRecord out;
    InitItemEffect(out, uint16_t(in.m_nOpcode));
    out.m_nTargetType = uint8_t(in.m_nTargetType);
    out.m_nPower = uint8_t(in.m_nPower);
    out.m_nParam1 = in.m_nParam1;
    out.m_nParam2 = in.m_nParam2;
    out.m_nTiming = uint16_t(in.m_nTimingMode | (in.m_nFlags & 1 ? 0x100 : 0) | (in.m_nFlags & 2 ? 0x200 : 0));
    out.m_nDuration = in.m_nDuration;
    out.m_nProbUpper = uint8_t(in.m_nProbUpper);
    out.m_nProbLower = uint8_t(in.m_nProbLower);
    memcpy(out.m_resRef, in.m_resRef, sizeof out.m_resRef);
    out.m_nDiceCount = in.m_nDiceCount != 0 ? in.m_nDiceCount : in.m_nMaxLevel;
    out.m_nDiceSize = in.m_nDiceSize != 0 ? in.m_nDiceSize : in.m_nMinLevel;
    out.m_nSaveType = in.m_nSaveType;
    out.m_nSaveBonus = in.m_nSaveBonus;
    out.m_nSpecial = in.m_nSpecial;
    memcpy(pOut, &out, sizeof out);
}

const CPoint kNoPoint(-1, -1);

}  // namespace

void CGameEffectList::RemoveEffects(uint16_t nOpcode)
{
    std::erase_if(m_effects, [nOpcode](const std::unique_ptr<CGameEffect>& p) { return p->GetOpcode() == nOpcode; });
}

void CGameEffectList::RemoveMatchingEffect(const CGameEffect& effect)
{
    auto it = std::find_if(m_effects.begin(), m_effects.end(),
                           [&effect](const std::unique_ptr<CGameEffect>& p) { return *p == effect; });
    if (it != m_effects.end())
        m_effects.erase(it);
}

void CGameEffectList::RemoveTemporaryEffects()
{
    std::erase_if(m_effects,
                  [](const std::unique_ptr<CGameEffect>& p) { return p->GetTimingMode() != kTimingPermanent; });
}

bool CGameEffectList::IsWritten(const CGameEffect& effect, bool bOnlyPermanent, bool bSkipLimited) const
{
    if (bOnlyPermanent && effect.GetTimingMode() != kTimingPermanent)
        return false;
    return !(bSkipLimited && effect.GetTimingMode() == kTimingLimited);
}

uint32_t CGameEffectList::Marshal(uint8_t*& pBuffer, bool b264, bool bOnlyPermanent, bool bSkipLimited) const
{
    pBuffer = nullptr;
    const uint32_t nRecordSize = b264 ? uint32_t(sizeof(CEffectRecord)) : uint32_t(sizeof(CItemEffectRecord));
    uint32_t nCount = 0;
    for (const std::unique_ptr<CGameEffect>& p : m_effects)
        nCount += IsWritten(*p, bOnlyPermanent, bSkipLimited) ? 1 : 0;
    if (nCount == 0)
        return 0;
    pBuffer = new uint8_t[size_t(nCount) * nRecordSize];
    uint8_t* pOut = pBuffer;
    for (const std::unique_ptr<CGameEffect>& p : m_effects) {
        if (!IsWritten(*p, bOnlyPermanent, bSkipLimited))
            continue;
        if (b264)
            memcpy(pOut, &p->GetRecord(), nRecordSize);
        else
            NarrowRecord(p->GetRecord(), pOut);
        pOut += nRecordSize;
    }
    return nCount * nRecordSize;
}

void CGameEffectList::Unmarshal(const uint8_t* pData, uint32_t nCount, bool b264)
{
    const size_t nRecordSize = b264 ? sizeof(CEffectRecord) : sizeof(CItemEffectRecord);
    for (uint32_t i = 0; i < nCount; i++) {
        const uint8_t* p = pData + i * nRecordSize;
        CItemEffectRecord item;
        if (!b264) {
            memcpy(&item, p, sizeof item);
            AddEffect(CGameEffect::DecodeEffect(item, kNoPoint, -1, kNoPoint, -1));
            continue;
        }
        // The effect's class comes from its opcode; the stored form then
        // replaces every field the factory filled.
        CEffectRecord stored;
        memcpy(&stored, p, sizeof stored);
        InitItemEffect(item, uint16_t(stored.m_nOpcode));
        CGameEffect* pEffect = CGameEffect::DecodeEffect(item, kNoPoint, -1, kNoPoint, -1);
        if (pEffect != nullptr)
            pEffect->GetRecord() = stored;
        AddEffect(pEffect);
    }
}

bool CGameEffectList::ModifyParameter1(uint16_t nOpcode, int32_t nValue, bool bAdd, uint32_t nParam2,
                                       bool bTestParam2, bool bOnlyPermanent)
{
    bool bAny = false;
    for (const std::unique_ptr<CGameEffect>& pEffect : m_effects) {
        if (pEffect->GetOpcode() != nOpcode || (bTestParam2 && pEffect->GetParam2() != nParam2) ||
            (bOnlyPermanent && pEffect->GetTimingMode() != kTimingPermanent))
            continue;
        pEffect->SetParam1(bAdd ? pEffect->GetParam1() + uint32_t(nValue) : uint32_t(nValue));
        bAny = true;
    }
    return bAny;
}

bool CGameEffectList::RemoveMatchingEffect(const CGameEffect& effect, CGameSprite& creature, uint32_t bFlag)
{
    (void)bFlag;
    auto it = std::find_if(m_effects.begin(), m_effects.end(),
                           [&effect](const std::unique_ptr<CGameEffect>& p) { return *p == effect; });
    if (it == m_effects.end())
        return false;
    std::unique_ptr<CGameEffect> pFound = std::move(*it);
    m_effects.erase(it);
    pFound->OnRemove(creature);
    return true;
}

bool CGameEffectList::Process(CGameSprite& creature)
{
    m_bAgain = 0;
    m_nAgainOpcode = 0;
    bool bAllApplied = true;
    // An effect may add to this list while it runs (one that makes another
    // for its own creature): indexes stay valid where iterators would not,
    // and what is added now waits for the next pass.
    const size_t nCount = m_effects.size();
    std::vector<size_t> done;
    for (size_t i = 0; i < nCount; i++) {
        CGameEffect& effect = *m_effects[i];
        if (bAllApplied && effect.ProcessEffect(creature) == 0)
            bAllApplied = false;
        if (effect.GetRebuildRequest()) {
            effect.SetRebuildRequest(false);
            if (m_bAgain == 0)
                m_nAgainOpcode = effect.GetOpcode();
            m_bAgain = 1;
        }
        if (effect.IsDone())
            done.push_back(i);
    }
    for (auto it = done.rbegin(); it != done.rend(); ++it) {
        std::unique_ptr<CGameEffect> pEffect = std::move(m_effects[*it]);
        m_effects.erase(m_effects.begin() + std::ptrdiff_t(*it));
        pEffect->OnRemove(creature);
    }
    return bAllApplied;
}

bool CGameEffectList::HasExpiredEffect(uint32_t nNow) const
{
    return std::any_of(m_effects.begin(), m_effects.end(),
                       [nNow](const std::unique_ptr<CGameEffect>& p) { return p->HasExpired(nNow); });
}

void CGameEffectList::RemoveExpiring(CGameSprite& creature, uint32_t nNow, uint32_t nSpan)
{
    for (size_t i = m_effects.size(); i-- > 0;) {
        CGameEffect& effect = *m_effects[i];
        const uint16_t nMode = effect.GetTimingMode();
        if ((nMode != 6 && nMode != CGameEffect::kTimingEndTime) || int64_t(effect.GetDuration()) - nNow > int64_t(nSpan))
            continue;
        std::unique_ptr<CGameEffect> pEffect = std::move(m_effects[i]);
        m_effects.erase(m_effects.begin() + std::ptrdiff_t(i));
        pEffect->OnRemove(creature);
    }
}
