#include "effects/GameEffectList.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <iterator>

#include "creature/GameSprite.h"
#include "effects/GameEffect.h"
#include "resource/Res.h"

namespace {

constexpr uint16_t kOpcodeAlwaysProcessed = 212;
constexpr uint16_t kLocalVariableOpcode = 187;
constexpr uint16_t kCarrierOpcode = 177;        // carries the effect of an effect file
constexpr uint16_t kDestroyWeaponOpcode = 112;  // its removal is reported

const CPoint kNoPoint(-1, -1);

// A resource filter as the record holds names: upper case, zero padded.
void FilterName(const char* pszResRef, char (&out)[8])
{
    memset(out, 0, sizeof out);
    for (size_t i = 0; i < sizeof out && pszResRef[i] != '\0'; i++)
        out[i] = char(toupper(uint8_t(pszResRef[i])));
}

}  // namespace

CGameEffectList::CGameEffectList() : m_itNext(m_effects.end()), m_itCurrent(m_effects.end()) {}

CGameEffectList::~CGameEffectList() = default;

void CGameEffectList::AddEffect(CGameEffect* pEffect)
{
    if (pEffect == nullptr)
        return;
    // An effect added during a pass may come after its walk: the pass that
    // began before it must not vouch for the list.
    if (CGameEffect::IsClockTiming(pEffect->GetTimingMode())) {
        m_bClockFree = false;
        CGameEffect::NoteClockTiming();
    }
    m_effects.emplace_back(pEffect);
}

void CGameEffectList::RemoveAll()
{
    m_effects.clear();
    m_itCurrent = m_effects.end();
    MoveNext(m_effects.end());
}

CGameEffectList::CIter CGameEffectList::Remove(CIter it, CGameSprite& target)
{
    // A pass never loses its footing: the effect it takes next moves on
    // with the removal.
    if (it == m_itNext)
        MoveNext(std::next(m_itNext));
    std::unique_ptr<CGameEffect> pEffect = std::move(*it);
    CIter itAfter = m_effects.erase(it);
    pEffect->OnRemove(target);
    return itAfter;
}

void CGameEffectList::ResumeAfter(Position posProtected, CIter itProtected)
{
    if (posProtected != nullptr && itProtected != m_effects.end())
        MoveNext(std::next(itProtected));
}

CGameEffectList::Position CGameEffectList::GetCurrentPosition() const
{
    return m_itCurrent != m_effects.end() ? m_itCurrent->get() : nullptr;
}

[[gnu::hot]] bool CGameEffectList::Process(CGameSprite& target)
{
    const uint32_t nEpoch = CGameEffect::GetClockTimingEpoch();
    m_nAgainOpcode = 0;
    if (m_effects.empty()) {
        // A creature often carries nothing in one of its lists, and every
        // rebuild walks both: the state a walk over no effect leaves.
        m_bClockFree = true;
        m_itCurrent = m_effects.end();
        MoveNext(m_effects.end());
        m_bRepeat = 0;
        m_nClockFreeEpoch = nEpoch;
        return true;
    }
    CPassState state;
    // The next position is kept here as well as in the list: a body moves
    // the list's copy only through MoveNext, which raises a flag, so the
    // walk reads it back only then and does not wait on memory for every
    // step.
    CIter itNext = m_effects.begin();
    m_itNext = itNext;
    m_bNextMoved = 0;
    const CIter itEnd = m_effects.end();
    while (itNext != itEnd) {
        // Most effects need their apply and nothing more: they run on a
        // step of their own, and the whole step below takes the others.
        if (state.bKeepGoing) {
            itNext = RunPlainEffects(target, itNext, state);
            if (itNext == itEnd)
                break;
        }
        m_itCurrent = itNext;
        m_itNext = ++itNext;
        CGameEffect& effect = **m_itCurrent;
        if (!target.GetActivityFlagC() && effect.GetOpcode() != kOpcodeAlwaysProcessed) {
            state.bAnyClock = state.bAnyClock || CGameEffect::IsClockTiming(effect.GetTimingMode());
            continue;
        }
        // ProcessEffect, its body here: the slot is final, and its call
        // cost as much as the apply of a worn effect.
        if (state.bKeepGoing)
            state.bKeepGoing = (target.HasUnassignedType() ? 0 : effect.ProcessTimed(target)) != 0;
        FinishStep(target, effect, state, itNext);
    }
    // A walk whose next position a body moved may have stepped over
    // effects: it vouches for none.
    m_bClockFree = !state.bAnyClock && !state.bMoved;
    m_itCurrent = m_effects.end();
    MoveNext(m_effects.end());
    m_bRepeat = state.bChanged ? 1 : 0;
    m_nClockFreeEpoch = nEpoch;
    return state.bKeepGoing;
}

[[gnu::hot]] CGameEffectList::CIter CGameEffectList::RunPlainEffects(CGameSprite& target, CIter it, CPassState& state)
{
    // Only what an apply may change is read again after it; the rest of
    // the step's state stays in registers across the run. An effect of
    // the run has no clock timing, and one given it by an apply moves the
    // clock epoch, which the pass's vouching compares: it is not read again.
    const CIter itEnd = m_effects.end();
    while (it != itEnd) {
        m_itCurrent = it;
        CGameEffect& effect = **it;
        // Worn (2) and permanent (1) effects are most of a list: one
        // compare takes them before the whole timing test.
        const uint16_t nMode = effect.GetTimingMode();
        if ((uint16_t(nMode - 1) > 1 && !CGameEffect::IsPlainTiming(nMode)) || !target.GetActivityFlagC() ||
            target.HasUnassignedType())
            return it;
        m_itNext = ++it;
        const int32_t nApplied = effect.ApplyEffect(target);
        // The three reasons to leave the short step: the apply answered 0,
        // the effect is done or asks for another build, or a body moved the
        // next position. The last two are words, tested as one.
        if (nApplied != 0 && (uint32_t(effect.IsDoneOrAsking()) | uint32_t(m_bNextMoved != 0)) == 0) [[likely]]
            continue;
        state.bKeepGoing = nApplied != 0;
        // A copy goes by reference, so that the run's own position stays
        // in a register rather than on the stack.
        CIter itStep = it;
        FinishStep(target, effect, state, itStep);
        it = itStep;
        if (!state.bKeepGoing)
            return it;
    }
    return it;
}

[[gnu::hot]] void CGameEffectList::FinishStep(CGameSprite& target, CGameEffect& effect, CPassState& state, CIter& itNext)
{
    if (effect.GetRebuildRequest()) {
        // Cleared once counted, so that an effect that stays does not
        // ask for rounds without end.
        effect.SetRebuildRequest(false);
        if (!state.bChanged)
            m_nAgainOpcode = effect.GetOpcode();
        state.bChanged = true;
    }
    if (effect.IsDone()) {
        CIter itDone = m_itCurrent;
        m_itCurrent = m_effects.end();
        Remove(itDone, target);
    } else {
        state.bAnyClock = state.bAnyClock || CGameEffect::IsClockTiming(effect.GetTimingMode());
    }
    if (m_bNextMoved) {
        itNext = m_itNext;
        m_bNextMoved = 0;
        state.bMoved = true;
    }
}

[[gnu::hot]] bool CGameEffectList::HasExpiredEffect(uint32_t nNow) const
{
    if (m_bClockFree && m_nClockFreeEpoch == CGameEffect::GetClockTimingEpoch())
        return false;
    return std::any_of(m_effects.begin(), m_effects.end(),
                       [nNow](const std::unique_ptr<CGameEffect>& p) { return p->HasExpired(nNow); });
}

void CGameEffectList::RemoveExpiring(CGameSprite& target, uint32_t nNow, uint32_t nSpan)
{
    for (CIter it = m_effects.begin(); it != m_effects.end();) {
        const CGameEffect& effect = **it;
        const uint16_t nMode = effect.GetTimingMode();
        if ((nMode == 6 || nMode == CGameEffect::kTimingEndTime) &&
            int64_t(effect.GetDuration()) <= int64_t(nNow) + nSpan)
            it = Remove(it, target);
        else
            ++it;
    }
}

CGameEffect* CGameEffectList::GetEffect(uint16_t nOpcode, uint32_t nParam2) const
{
    for (const std::unique_ptr<CGameEffect>& p : m_effects) {
        if (MatchesFilter(*p, nOpcode, nParam2, nullptr))
            return p.get();
    }
    return nullptr;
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

bool CGameEffectList::MatchesFilter(const CGameEffect& effect, uint16_t nOpcode, uint32_t nParam2,
                                    const char* pszResRef) const
{
    if (effect.GetOpcode() != nOpcode || (nParam2 != kAnyParam2 && effect.GetParam2() != nParam2))
        return false;
    if (pszResRef == nullptr || pszResRef[0] == '\0')
        return true;
    char name[8];
    FilterName(pszResRef, name);
    return memcmp(effect.GetRecord().m_resRef, name, sizeof name) == 0;
}

namespace {

// Walks the list once and removes (through removeOne) every effect that
// matches, passing over the protected effect and the one being processed;
// answers where the protected effect stands (end when it was not met).
template <class Match, class RemoveOne>
CGameEffectList::CList::iterator SweepList(CGameEffectList::CList& effects, CGameEffectList::CList::iterator itCurrent,
                                           CGameEffectList::Position posProtected, Match match, RemoveOne removeOne)
{
    auto itProtected = effects.end();
    for (auto it = effects.begin(); it != effects.end();) {
        CGameEffect& effect = **it;
        if (&effect == posProtected || it == itCurrent) {
            if (&effect == posProtected)
                itProtected = it;
            ++it;
            continue;
        }
        it = match(effect) ? removeOne(it) : std::next(it);
    }
    return itProtected;
}

}  // namespace

CGameEffect* CGameEffectList::OpenCarrier(const CGameEffect& effect, uint16_t nOpcode, uint32_t nParam2,
                                          const char* pszResRef) const
{
    if (effect.GetOpcode() != kCarrierOpcode)
        return nullptr;
    CResHelper<RES_TYPE_EFF> file;
    file.SetResRef(effect.GetResRef());
    std::unique_ptr<CGameEffect> pCarried(file.CreateEffect());
    if (pCarried == nullptr || !MatchesFilter(*pCarried, nOpcode, nParam2, pszResRef))
        return nullptr;
    return pCarried.release();
}

void CGameEffectList::RemoveEffects(CGameSprite& target, uint16_t nOpcode, Position posProtected, uint32_t nParam2,
                                    const char* pszResRef, bool bKeepPermanent)
{
    const CIter itProtected = SweepList(
        m_effects, m_itCurrent, posProtected,
        [&](const CGameEffect& effect) {
            if (MatchesFilter(effect, nOpcode, nParam2, pszResRef) &&
                !(bKeepPermanent && effect.GetTimingMode() == kTimingPermanent))
                return true;
            // A carrier whose effect matches: that effect is undone, then
            // the carrier leaves.
            std::unique_ptr<CGameEffect> pCarried(OpenCarrier(effect, nOpcode, nParam2, pszResRef));
            if (pCarried == nullptr)
                return false;
            pCarried->OnRemove(target);
            return true;
        },
        [&](CIter it) { return Remove(it, target); });
    ResumeAfter(posProtected, itProtected);
}

namespace {

bool IsFromParent(const CGameEffect& effect, const char (&name)[8])
{
    const char* pParent = effect.GetParentResRef();
    for (size_t i = 0; i < sizeof name; i++) {
        if (char(toupper(uint8_t(pParent[i]))) != name[i])
            return false;
        if (name[i] == '\0')
            return true;
    }
    return true;
}

}  // namespace

bool CGameEffectList::HasEffectFromParent(const char* pszParent) const
{
    char name[8];
    FilterName(pszParent, name);
    for (const std::unique_ptr<CGameEffect>& pEffect : m_effects)
        if (IsFromParent(*pEffect, name))
            return true;
    return false;
}

void CGameEffectList::RemoveEffectsFromParent(CGameSprite& target, const char* pszParent, Position posProtected)
{
    char name[8];
    FilterName(pszParent, name);
    const CIter itProtected = SweepList(
        m_effects, m_itCurrent, posProtected, [&](const CGameEffect& effect) { return IsFromParent(effect, name); },
        [&](CIter it) { return Remove(it, target); });
    ResumeAfter(posProtected, itProtected);
}

void CGameEffectList::RemoveEffectsBySource(CGameSprite& target, Position posProtected, const char* pszSource)
{
    char name[8];
    FilterName(pszSource, name);
    SweepList(
        m_effects, m_itCurrent, posProtected, [&](const CGameEffect& effect) { return IsFromParent(effect, name); },
        [&](CIter it) { return Remove(it, target); });
    MoveNext(m_effects.end());
}

CGameEffectList::CIter CGameEffectList::RemoveNoted(CIter it, CGameSprite& target, bool& bRemoved, bool& bWeapon)
{
    bRemoved = true;
    bWeapon = bWeapon || (*it)->GetOpcode() == kDestroyWeaponOpcode;
    return Remove(it, target);
}

bool CGameEffectList::RemoveByField(CGameSprite& target, uint32_t CEffectRecord::*pField, uint32_t nValue,
                                    Position posProtected, uint32_t nHighestPower, bool& bRemoved)
{
    bool bWeapon = false;
    bRemoved = false;
    const CIter itProtected = SweepList(
        m_effects, m_itCurrent, posProtected,
        [&](const CGameEffect& effect) {
            const CEffectRecord& r = effect.GetRecord();
            return r.*pField == nValue && r.m_nPower <= nHighestPower && effect.GetTimingMode() != kTimingPermanent;
        },
        [&](CIter it) { return RemoveNoted(it, target, bRemoved, bWeapon); });
    ResumeAfter(posProtected, itProtected);
    return bWeapon;
}

bool CGameEffectList::RemoveStrongestByField(CGameSprite& target, uint32_t CEffectRecord::*pField, uint32_t nValue,
                                             Position posProtected, uint32_t nHighestPower, bool& bRemoved)
{
    // The strongest effect's source names the group; an effect of power 0
    // is never the strongest, and a tie keeps the one met first.
    bRemoved = false;
    const CEffectRecord* pStrongest = nullptr;
    for (CIter it = m_effects.begin(); it != m_effects.end(); ++it) {
        const CEffectRecord& r = (*it)->GetRecord();
        if (it->get() == posProtected || it == m_itCurrent || r.*pField != nValue || r.m_nPower > nHighestPower)
            continue;
        if (r.m_nPower > (pStrongest != nullptr ? pStrongest->m_nPower : 0))
            pStrongest = &r;
    }
    if (pStrongest == nullptr)
        return false;
    // Kept by value: the strongest effect leaves with its group.
    const uint32_t nKind = pStrongest->m_nParentResType;
    char source[8];
    memcpy(source, pStrongest->m_parentResRef, sizeof source);
    bool bWeapon = false;
    const CIter itProtected = SweepList(
        m_effects, m_itCurrent, posProtected,
        [&](const CGameEffect& effect) {
            const CEffectRecord& r = effect.GetRecord();
            return r.*pField == nValue && r.m_nPower <= nHighestPower && r.m_nParentResType == nKind &&
                   memcmp(r.m_parentResRef, source, sizeof source) == 0;
        },
        [&](CIter it) { return RemoveNoted(it, target, bRemoved, bWeapon); });
    ResumeAfter(posProtected, itProtected);
    return bWeapon;
}

bool CGameEffectList::RemoveEffectsBySchool(CGameSprite& target, uint32_t nSchool, Position posProtected,
                                            uint32_t nHighestPower, bool& bRemoved)
{
    return RemoveByField(target, &CEffectRecord::m_nSchool, nSchool, posProtected, nHighestPower, bRemoved);
}

bool CGameEffectList::RemoveEffectsBySecondaryType(CGameSprite& target, uint32_t nType, Position posProtected,
                                                   uint32_t nHighestPower, bool& bRemoved)
{
    return RemoveByField(target, &CEffectRecord::m_nSecondaryType, nType, posProtected, nHighestPower, bRemoved);
}

bool CGameEffectList::RemoveStrongestBySchool(CGameSprite& target, uint32_t nSchool, Position posProtected,
                                              uint32_t nHighestPower, bool& bRemoved)
{
    return RemoveStrongestByField(target, &CEffectRecord::m_nSchool, nSchool, posProtected, nHighestPower,
                                  bRemoved);
}

bool CGameEffectList::RemoveStrongestBySecondaryType(CGameSprite& target, uint32_t nType, Position posProtected,
                                                     uint32_t nHighestPower, bool& bRemoved)
{
    return RemoveStrongestByField(target, &CEffectRecord::m_nSecondaryType, nType, posProtected, nHighestPower,
                                  bRemoved);
}

void CGameEffectList::DispelEffects(CGameSprite& target, Position posProtected, bool bOnlyDispellable,
                                    bool bUseRoll, uint8_t nRoll, uint8_t nLevel)
{
    SweepList(
        m_effects, m_itCurrent, posProtected,
        [&](const CGameEffect& effect) {
            if (bOnlyDispellable && effect.IsDispellable() == 0)
                return false;
            if (!bUseRoll || nRoll > 99)
                return true;
            return nRoll != 0 && nRoll > DispelChance(effect.GetRecord().m_nCastingLevel, nLevel);
        },
        [&](CIter it) { return Remove(it, target); });
    MoveNext(m_effects.end());
}

void CGameEffectList::RemoveDispellable(CGameSprite& target, Position posProtected, bool bOnlyDispellable,
                                        bool bUseRoll, uint8_t nRoll, uint8_t nLevel)
{
    SweepList(
        m_effects, m_itCurrent, posProtected,
        [&](const CGameEffect& effect) {
            if (effect.GetTimingMode() == kTimingPermanent || (bOnlyDispellable && effect.IsDispellable() == 0))
                return false;
            return !bUseRoll ||
                   nRoll > 50 + (int64_t(effect.GetRecord().m_nCastingLevel) - nLevel) * 5;
        },
        [&](CIter it) { return Remove(it, target); });
    MoveNext(m_effects.end());
}

bool CGameEffectList::RemoveFirstEffect(CGameSprite& target, uint16_t nOpcode, Position posProtected,
                                        uint32_t nParam2, const char* pszResRef)
{
    CIter itProtected = m_effects.end();
    bool bRemoved = false;
    for (CIter it = m_effects.begin(); it != m_effects.end(); ++it) {
        CGameEffect& effect = **it;
        if (&effect == posProtected || it == m_itCurrent) {
            if (&effect == posProtected)
                itProtected = it;
            continue;
        }
        if (MatchesFilter(effect, nOpcode, nParam2, pszResRef) ||
            std::unique_ptr<CGameEffect>(OpenCarrier(effect, nOpcode, nParam2, pszResRef)) != nullptr) {
            Remove(it, target);
            bRemoved = true;
            break;
        }
    }
    ResumeAfter(posProtected, itProtected);
    return bRemoved;
}

bool CGameEffectList::RemoveMatchingEffect(const CGameEffect& effect, CGameSprite& target, bool bStrict)
{
    for (CIter it = m_effects.begin(); it != m_effects.end(); ++it) {
        if (it != m_itCurrent && (*it)->Compare(effect, bStrict)) {
            Remove(it, target);
            return true;
        }
    }
    return false;
}

void CGameEffectList::RemoveTemporaryEffects()
{
    for (CIter it = m_effects.begin(); it != m_effects.end();) {
        if ((*it)->GetTimingMode() != kTimingPermanent && it != m_itCurrent) {
            if (it == m_itNext)
                MoveNext(std::next(m_itNext));
            it = m_effects.erase(it);
        } else {
            ++it;
        }
    }
}

namespace {

bool IsWritten(const CGameEffect& effect, bool bOnlyPermanent, bool bSkipLimited)
{
    if (bOnlyPermanent)
        return effect.GetTimingMode() == CGameEffectList::kTimingPermanent;
    return !(bSkipLimited && effect.GetTimingMode() == CGameEffectList::kTimingLimited);
}

}  // namespace

uint32_t CGameEffectList::Marshal(uint8_t*& pBuffer, bool bFull, bool bOnlyPermanent, bool bSkipLimited) const
{
    pBuffer = nullptr;
    const uint32_t nRecordSize = bFull ? uint32_t(sizeof(CEffectRecord)) : uint32_t(sizeof(CItemEffectRecord));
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
        if (bFull) {
            memcpy(pOut, &p->GetRecord(), nRecordSize);
        } else {
            // The stored 48-byte form keeps the timing mode alone.
            std::unique_ptr<CItemEffectRecord> pItem(p->MakeItemEffectRecord());
            pItem->m_nTiming = uint16_t(pItem->m_nTiming & ~0x300);
            memcpy(pOut, pItem.get(), nRecordSize);
        }
        pOut += nRecordSize;
    }
    return nCount * nRecordSize;
}

uint32_t CGameEffectList::Unmarshal(const uint8_t* pData, uint32_t nSize, CGameSprite* pTarget, bool bFull)
{
    if (pData == nullptr)
        return 0;
    const uint32_t nRecordSize = bFull ? uint32_t(sizeof(CEffectRecord)) : uint32_t(sizeof(CItemEffectRecord));
    const uint32_t nCount = nSize / nRecordSize;
    uint32_t nVariables = 0;
    for (uint32_t i = 0; i < nCount; i++) {
        const uint8_t* p = pData + size_t(i) * nRecordSize;
        if (bFull) {
            // Made from the record's bytes themselves: a record built on the
            // way would be cleared and copied once more for every effect.
            CGameEffect* pStored = CGameEffect::DecodeEffectFromBytes(p);
            // A creature's local variable rides in its effect record with its
            // exact value and whole second name in the reserved bytes, which a
            // record read into an effect otherwise leaves behind: without them
            // a save and load would round the value and upper-case the name.
            if (pStored == nullptr)
                continue;
            if (pStored->GetOpcode() == kLocalVariableOpcode) {
                memcpy(pStored->GetRecord().m_reserved, p + offsetof(CEffectRecord, m_reserved),
                       sizeof pStored->GetRecord().m_reserved);
                nVariables++;
            }
            // As AddEffect appends it, without a call for each of a record's
            // dozens of effects.
            if (CGameEffect::IsClockTiming(pStored->GetTimingMode())) {
                m_bClockFree = false;
                CGameEffect::NoteClockTiming();
            }
            m_effects.emplace_back(pStored);
            continue;
        }
        CItemEffectRecord item;
        memcpy(&item, p, sizeof item);
        CGameEffect* pEffect = CGameEffect::DecodeEffect(item, kNoPoint, -1, kNoPoint, -1);
        if (pEffect == nullptr)
            continue;
        if (pEffect->GetOpcode() == kLocalVariableOpcode)
            nVariables++;
        AddEffect(pEffect);
        if (pTarget != nullptr)
            pEffect->OnListLoaded(*pTarget);
    }
    return nVariables;
}
