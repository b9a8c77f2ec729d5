// Smaller services of the game object: picking a party member by a rule,
// counting summons, the party's average level, the familiar pools and the
// import of new world-map areas from a rule table.
#include "animation/CreatureAnimation.h"
#include "app/OstrelMesoth.h"
#include "creature/GameSprite.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"

namespace {

bool IsFighter(const CGameSprite& sprite)
{
    return CDerivedStats::HasWarriorPart(sprite.GetAIType().GetClass());
}

// One pick rule: whether the candidate replaces the one kept so far (null
// before any).
struct CPick {
    const CGameSprite* m_pBest = nullptr;  // the member kept
    int32_t m_nBest = 0;                   // its value, or the bound before any
    bool m_bFighterFound = false;          // kind 5: a fighter was taken
};

int32_t Wound(const CGameSprite& s)
{
    return int32_t(s.GetActiveStats().m_maxHitPoints) - s.GetHitPoints();
}

bool Replaces(int16_t nKind, CPick& pick, const CGameSprite& s)
{
    int32_t nLevel = s.GetActiveStats().m_level1;
    switch (nKind) {
    case 1:
        return pick.m_pBest == nullptr || nLevel < pick.m_nBest ||
               (nLevel == pick.m_nBest && IsFighter(*pick.m_pBest) && !IsFighter(s));
    case 2:
        return pick.m_pBest == nullptr || nLevel > pick.m_nBest ||
               (nLevel == pick.m_nBest && !IsFighter(*pick.m_pBest) && IsFighter(s));
    case 3:
        return Wound(s) > pick.m_nBest;
    case 4:
        return Wound(s) < pick.m_nBest;
    case 5:
        if (s.GetAIType().GetGender() != 1)
            return false;
        if (IsFighter(s)) {
            bool bTake = !pick.m_bFighterFound || nLevel > pick.m_nBest;
            pick.m_bFighterFound = pick.m_bFighterFound || bTake;
            return bTake;
        }
        return !pick.m_bFighterFound && (pick.m_pBest == nullptr || nLevel > pick.m_nBest);
    case 6:
        return s.GetActiveStats().m_armorClass > pick.m_nBest;
    case 7:
        return s.GetActiveStats().m_armorClass < pick.m_nBest;
    default:
        return false;
    }
}

int32_t ValueOf(int16_t nKind, const CGameSprite& s)
{
    switch (nKind) {
    case 3:
    case 4:
        return Wound(s);
    case 6:
    case 7:
        return s.GetActiveStats().m_armorClass;
    default:
        return s.GetActiveStats().m_level1;
    }
}

// The value a candidate must beat before any is kept.
int32_t StartBound(int16_t nKind)
{
    switch (nKind) {
    case 3:
        return 0;
    case 4:
        return 32767;
    case 6:
        return -20;
    case 7:
        return 20;
    default:
        return 0;
    }
}

}  // namespace

int32_t CVisGame::FindPartyMemberFor(int16_t nKind) const
{
    CPick pick;
    pick.m_nBest = StartBound(nKind);
    int32_t nPicked = -1;
    for (int32_t i = 0; i < kMaxPartySize; i++) {
        int32_t nId = GetCharacterId(i);
        const CGameSprite* pSprite = ResolveSprite(nId);
        if (pSprite == nullptr || !pSprite->IsAlive() || !Replaces(nKind, pick, *pSprite))
            continue;
        pick.m_pBest = pSprite;
        pick.m_nBest = ValueOf(nKind, *pSprite);
        nPicked = nId;
    }
    return nPicked;
}

int32_t CVisGame::CountSummons() const
{
    int32_t nCount = 0;
    for (POSITION pos = m_creatures.GetHeadPosition(); pos != nullptr;) {
        const CGameSprite* pSprite = ResolveSprite(int32_t(m_creatures.GetNext(pos)));
        uint8_t nGender = pSprite != nullptr ? pSprite->GetAIType().GetGender() : 0;
        if (pSprite != nullptr && pSprite->GetArea() != nullptr && (nGender == 6 || nGender == 9))
            nCount++;
    }
    return nCount;
}

int32_t CVisGame::CountSpecialSummons() const
{
    int32_t nCount = 0;
    for (POSITION pos = m_creatures.GetHeadPosition(); pos != nullptr;) {
        const CGameSprite* pSprite = ResolveSprite(int32_t(m_creatures.GetNext(pos)));
        if (pSprite == nullptr || pSprite->GetAIType().GetGender() != 5 || pSprite->GetAnimation().GetAnimation() == nullptr)
            continue;
        uint16_t nAnimation = pSprite->GetAnimation().GetAnimationId();
        if (nAnimation == 0x7F3B || nAnimation == 0x7F3C)
            nCount++;
    }
    return nCount;
}

uint8_t CVisGame::GetAveragePartyLevel() const
{
    if (m_nPartySize <= 0)
        return 1;
    uint8_t nSum = 0;  // kept in one byte, as the scripts have always seen it
    for (int32_t i = 0; i < m_nPartySize; i++) {
        const CGameSprite* pSprite = ResolveSprite(GetPartyMemberId(i));
        if (pSprite != nullptr)
            nSum = uint8_t(nSum + pSprite->GetActiveStats().GetAverageLevel(pSprite->GetAIType().GetClass()));
    }
    return uint8_t(nSum / m_nPartySize);
}

void CVisGame::TakeFamiliarResRef(uint8_t nLevel, uint8_t nAlignment, CString& strName)
{
    strName = "";
    nLevel = nLevel < 1 ? 1 : (nLevel > 9 ? 9 : nLevel);
    if (nAlignment == 0)
        return;
    // Lawful, neutral, chaotic in the high nibble, good, neutral, evil in the
    // low one; anything else falls outside the nine as a byte.
    uint8_t nIndex = uint8_t(((nAlignment / 16) - 1) * 3 + (nAlignment & 15) - 1);
    if (nIndex >= 9)
        return;
    CTypedPtrList<CString*>& pool = m_familiarPools[nIndex][nLevel - 1];
    if (pool.IsEmpty()) {
        m_familiarDefaults[nIndex].CopyToString(strName);
        return;
    }
    POSITION pos = pool.FindIndex(RandomRange(pool.GetCount()));
    CString* pName = pool.GetAt(pos);
    pool.RemoveAt(pos);
    strName = *pName;
    delete pName;
    CResRef name;
    name = strName;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetObjectMessageHandler().AddMessage(
            new CMessageRemoveFamiliar(name, nIndex, uint8_t(nLevel - 1)), false);
}

void CVisGame::RemoveFamiliarResRef(const CResRef& name, uint8_t nAlignment, uint8_t nLevel)
{
    if (nAlignment >= 9 || nLevel >= 9)
        return;
    CTypedPtrList<CString*>& pool = m_familiarPools[nAlignment][nLevel];
    for (POSITION pos = pool.GetHeadPosition(); pos != nullptr;) {
        POSITION at = pos;
        CString* pName = pool.GetNext(pos);
        if (name == *pName) {
            pool.RemoveAt(at);
            delete pName;
            return;
        }
    }
}
