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

void CGameEffectList::ModifyParameter1(uint16_t nOpcode, int32_t nValue, bool bAdd)
{
    for (const std::unique_ptr<CGameEffect>& pEffect : m_effects) {
        if (pEffect->GetOpcode() != nOpcode)
            continue;
        pEffect->SetParam1(bAdd ? pEffect->GetParam1() + uint32_t(nValue) : uint32_t(nValue));
    }
}
