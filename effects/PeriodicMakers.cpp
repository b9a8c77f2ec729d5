// The effect-file and push-or-pull periodic kinds, and the two effects
// that make them (opcodes 272 and 235).

#include "effects/PeriodicMakers.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "script/GameObject.h"

namespace {

constexpr int32_t kMakerForever = 0x7FFFFFFF;
constexpr int16_t kMakerStatMagicResistance = 18;
constexpr uint16_t kMakerTimingEndTick = 0x1000;

// The game-wide halt holds every creature but the one it spares and those
// whose statistics exempt them.
bool MakerHaltHolds(CGameSprite& creature)
{
    CVisGame* pGame = Game();
    return pGame != nullptr && pGame->GetHaltCountdown() != 0 && pGame->GetHaltExemptId() != creature.GetId() &&
           creature.GetDerivedStats().GetStat(CGameSprite::kStatKeepsColours) == 0;
}

// The animations that cannot be shoved about unless they travel with the
// party.
bool MakerIsImmovableAnimation(uint16_t nId)
{
    switch (nId) {
    case 0x1100: case 0x1300: case 0x7300: case 0x7302: case 0x7310: case 0x7312: case 0x7314: case 0x7320:
    case 0x7F2E: case 0x7F32: case 0x7F3B: case 0x7F3C: case 0x7F3D: case 0x7F3E: case 0x7F3F: case 0xE0F0:
        return true;
    default:
        return nId >= 0x1200 && nId <= 0x1208;
    }
}

int32_t MakerClampToInt32(int64_t n)
{
    return int32_t(std::clamp<int64_t>(n, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- The effect file over time ----

void CPeriodicEffect272::SetParent(const CGameEffect& parent)
{
    m_ptParentSource = parent.GetSourcePoint();
    m_ptParentTarget = parent.GetTargetPoint();
    m_nParentSourceId = parent.GetSourceId();
    m_nParentSecondId = parent.GetSecondObjectId();
}

CPeriodicEffect* CPeriodicEffect272::Copy() const
{
    return new CPeriodicEffect272(*this);
}

bool CPeriodicEffect272::Process(CGameSprite& creature, uint32_t nElapsed)
{
    if (PoisonWaits(creature, true))
        return false;
    bool bDone = false;
    const int32_t nSeconds = std::min(TakeSeconds(int32_t(nElapsed), bDone), kMaxSecondsPerPass);
    int32_t nApply = 0;
    for (int32_t i = 0; i < nSeconds; i++) {
        if (m_nMode == kModeSteady) {
            if (m_nAmount < 1) {
                bDone = true;
                nApply = 0;
                break;
            }
            nApply = 1;
        } else if (m_nMode == kModeRate) {
            nApply = m_nDamagePerHit;
        } else if (m_nMode == kModeInterval) {
            // Never reset: every second from the interval's on applies.
            if (m_nSecondCounter < UINT16_MAX)
                m_nSecondCounter++;
            nApply = m_nSecondCounter >= m_nInterval ? m_nDamagePerHit : 0;
        } else {
            nApply = 0;
        }
    }
    m_nLastApplications = nApply;
    if (bDone)
        SetDone();
    if (nApply == 0)
        return bDone;
    CResHelper<RES_TYPE_EFF> file;
    file.SetResRef(m_resRef);
    for (int32_t i = 0; i < nApply; i++) {
        CGameEffect* pEffect = file.CreateEffect();
        if (pEffect == nullptr)
            break;  // a missing or refused file applies nothing
        pEffect->SetSourcePoint(m_ptParentSource);
        pEffect->SetSourceId(m_nParentSourceId, m_nParentSecondId);
        pEffect->SetTargetPoint(m_ptParentTarget.x, m_ptParentTarget.y);
        creature.AddEffect(pEffect, CGameSprite::kListTimed, 1, 1);
    }
    return bDone;
}

int32_t CGameEffect272::ApplyEffect(CGameSprite& target)
{
    auto* pEntry = new CPeriodicEffect272;
    pEntry->SetSourceId(GetSourceId());
    pEntry->SetResRef(GetResRef());
    pEntry->SetParent(*this);
    const uint16_t nTiming = GetTimingMode();
    const bool bEnds = nTiming == 0 || nTiming == 3 || nTiming == 6 || nTiming == kMakerTimingEndTick;
    const int64_t nEnd = bEnds ? int64_t(int32_t(GetDuration())) : kMakerForever;
    const uint16_t nParam1 = uint16_t(GetParam1());
    switch (uint16_t(GetParam2())) {
    case 0:
        pEntry->SetAmount(int16_t(nParam1));
        break;
    case 2:
        pEntry->SetMode(CPeriodicEffectPoison::kModeRate);
        pEntry->SetDamagePerHit(nParam1);
        break;
    case 3:
        pEntry->SetMode(CPeriodicEffectPoison::kModeInterval);
        pEntry->SetInterval(nParam1);
        break;
    case 4:
        pEntry->SetMode(CPeriodicEffectPoison::kModeInterval);
        pEntry->SetDamagePerHit(uint16_t(GetRecord().m_nParam3));
        pEntry->SetInterval(nParam1);
        break;
    default:
        break;
    }
    pEntry->SetRemainingTicks(MakerClampToInt32(nEnd - int64_t(int32_t(WorldTime()))));
    target.GetDerivedStats().m_periodicEffects.Add(pEntry);
    return 1;
}

// ---- Push and pull ----

CPeriodicEffect* CPeriodicEffect235::Copy() const
{
    return new CPeriodicEffect235(*this);
}

CPoint CPeriodicEffect235::NextPoint(int16_t nType, const CPoint& pt, const CPoint& ptCentre, int64_t nReach,
                                     int32_t nWidth, int32_t nHeight)
{
    // Beyond any area's size the reach only moves the creature to a
    // margin, so bounding it keeps the fixed-point products in 64 bits.
    nReach = std::clamp<int64_t>(nReach, -(int64_t(1) << 20), int64_t(1) << 20);
    const int64_t px = pt.x, py = int64_t(pt.y) * 4 / 3;
    const int64_t cx = ptCentre.x, cy = int64_t(ptCentre.y) * 4 / 3;
    int64_t dx = cx - px, dy = cy - py;
    if (nType == kTypePush)
        dx = -dx, dy = -dy;
    int64_t nx, ny;
    const __int128 nSpan = __int128(dx) * dx + __int128(dy) * dy * 16 / 9;
    if (nType == kTypePull && nSpan <= __int128(nReach + 1) * (nReach + 1)) {
        nx = cx << 10, ny = cy << 10;
    } else {
        const double fLength = std::sqrt(double(dx) * double(dx) + double(dy) * double(dy)) + 0.5;
        const int64_t nLength = std::max<int64_t>(1, int64_t(fLength));
        // A centre far outside every area: the direction alone matters.
        const int64_t nScale = std::max<int64_t>(1, nLength >> 30);
        dx /= nScale, dy /= nScale;
        const int64_t nLen = std::max<int64_t>(1, nLength / nScale);
        nx = px * 1024 + dx * 1024 * nReach / nLen;
        ny = py * 1024 + dy * 1024 * nReach / nLen;
    }
    int64_t x = nx >> 10;
    int64_t y = (ny * 3 / 4) >> 10;
    x = std::min<int64_t>(std::max<int64_t>(x, kMarginX), int64_t(nWidth) - kMarginX);
    y = std::min<int64_t>(std::max<int64_t>(y, kMarginY), int64_t(nHeight) * 4 / 3 - kMarginY);
    return CPoint(MakerClampToInt32(x), MakerClampToInt32(y));
}

bool CPeriodicEffect235::Process(CGameSprite& creature, uint32_t nElapsed)
{
    if (MakerHaltHolds(creature))
        return false;
    CGameArea* pArea = creature.GetArea();
    if (pArea == nullptr)
        return false;
    const int32_t nHalf = int32_t(nElapsed) / 2;
    const int64_t nReach = int64_t(m_nStrength) * (nHalf >= 2 ? nHalf : 1);
    if (nHalf == 0 && (m_nPassCounter & 1) != 0)
        return false;
    CPoint ptCentre = m_ptCentre;
    if (m_nCentreId != -1) {
        CGameObject* pObject = nullptr;
        if (CObjectTable::GetObject(m_nCentreId, pObject) == 0 && pObject != nullptr)
            ptCentre = pObject->GetPosition();
    }
    const CPoint pt =
        NextPoint(m_nType, creature.GetPosition(), ptCentre, nReach, pArea->GetWidth(), pArea->GetHeight());
    creature.JumpToPoint(pt.x, pt.y, 0, 0, 0);
    return false;
}

bool CGameEffect235::CheckSave(CGameSprite& target, uint8_t* pDeath, uint8_t* pWands, uint8_t* pPoly,
                               uint8_t* pBreath, uint8_t* pSpell, uint8_t* pMagicResist)
{
    CVisGame* pGame = Game();
    const bool bInParty = pGame != nullptr && pGame->GetPartySlot(target.GetId()) != -1;
    if (!bInParty && MakerIsImmovableAnimation(target.GetAnimation().GetAnimationId()))
        return false;
    return CGameEffect::CheckSave(target, pDeath, pWands, pPoly, pBreath, pSpell, pMagicResist);
}

int32_t CGameEffect235::ApplyEffect(CGameSprite& target)
{
    const char* pszParent = GetParentResRef();
    if (std::toupper(uint8_t(pszParent[0])) == 'S' && std::toupper(uint8_t(pszParent[1])) == 'P') {
        const int64_t nResist = target.GetDerivedStats().GetStat(kMakerStatMagicResistance);
        const int64_t nScaled = int64_t(int32_t(GetParam1())) * (100 - nResist) / 100;
        SetParam1(uint32_t(MakerClampToInt32(nScaled)));
        if (GetParam1() == 0)
            return 0;
    }
    auto* pEntry = new CPeriodicEffect235;
    switch (GetParam2()) {
    case 2:
        pEntry->SetCentreObject(GetSourceId());
        pEntry->SetCentre(GetSourcePoint());
        break;
    case 3:
        pEntry->SetType(CPeriodicEffect235::kTypePull);
        pEntry->SetCentre(GetTargetPoint());
        break;
    case 4:
        pEntry->SetType(CPeriodicEffect235::kTypePull);
        pEntry->SetCentreObject(GetSourceId());
        pEntry->SetCentre(GetSourcePoint());
        break;
    default:
        pEntry->SetCentre(GetTargetPoint());
        break;
    }
    pEntry->SetStrength(int32_t(GetParam1()));
    pEntry->SetSourceId(GetSourceId());
    target.GetDerivedStats().m_periodicEffects.Add(pEntry);
    return 1;
}
