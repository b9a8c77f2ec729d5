// Status triggers that ask where things are: what the evaluating object
// sees, what lies within a distance, how many matching objects are around,
// what stands inside a region, between two objects or on the screen, which
// area objects are in, and the area's type and battle state.
//
// Distances in cells use the search-map cell of a position. The two sight
// tests record what they saw in the evaluating object (and a party member
// seen sets its countdown to 8); the region test records the object inside
// it. Nothing else changes.
#include "script/StatusTriggerTests.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <algorithm>
#include <vector>

#include "area/AreaObjects.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "animation/CreatureAnimation.h"
#include "creature/GameSprite.h"
#include "game/VisGame.h"
#include "screens/world/ScreenWorld.h"

namespace {

constexpr uint32_t kStatesNotNoticed = 0x80101FEF;  // base states that keep a member from being noticed
constexpr int16_t kSeenCountdown = 8;              // set when a party member is seen
constexpr int32_t kNoBattleSong = -45;             // song timer of an area without battle music
constexpr double kBetweenDegrees = 30.0;
const char kAreaPrefix[] = "AR30";

CPoint Cell(const CGameObject& object)
{
    return CAreaSearchMap::PixelToSearchCell(object.GetPosition());
}

int64_t CellDistanceSquared(const CGameObject& a, const CGameObject& b)
{
    const int64_t dx = Cell(a).x - Cell(b).x;
    const int64_t dy = Cell(a).y - Cell(b).y;
    return dx * dx + dy * dy;
}

int32_t ObjectDistance(const CGameObject& a, const CGameObject& b)
{
    return std::max(std::abs(Cell(a).x - Cell(b).x), std::abs(Cell(a).y - Cell(b).y));
}

int64_t PixelDistanceSquared(const CPoint& a, const CPoint& b)
{
    const int64_t dx = int64_t(a.x) - b.x;
    const int64_t dy = int64_t(a.y) - b.y;
    return dx * dx + dy * dy;
}

bool IsInParty(int32_t nId)
{
    CVisGame* pGame = CStatusTriggerTest::Game();
    return pGame != nullptr && pGame->GetPartySlot(nId) != -1;
}

// The room a creature takes beyond its own cell, for the range that counts
// sizes; 0 for other objects.
int32_t HalfSpace(const CGameObject& object)
{
    const auto* pSprite = dynamic_cast<const CGameSprite*>(&object);
    if (pSprite == nullptr || pSprite->GetAnimation().GetAnimation() == nullptr)
        return 0;
    return (int32_t(pSprite->GetAnimation().GetPersonalSpace()) - 1) / 2;
}

}  // namespace

// ---- Sight ----

int32_t CStatusTriggerTest::NearestInSight(const CObjectSpecifier& specifier, bool bSeesInvisible)
{
    CGameArea* pArea = m_self.GetArea();
    const int32_t nRange = int32_t(m_self.GetDefaultVisualRange());
    const uint8_t* pTable = m_self.GetVisibleTerrainTable();
    if (m_self.GetListType() == CGameArea::kListFront && m_self.GetListPosition() != nullptr)
        return pArea->GetNearestObject(m_self.GetId(), specifier, nRange, pTable, true, bSeesInvisible, 0, 0);
    return pArea->GetNearestObjectToPoint(m_self.GetPosition(), specifier, nRange, pTable, true, bSeesInvisible, 0);
}

void CStatusTriggerTest::SightPass(CObjectSpecifier specifier, bool bIgnoresInvisibility, int32_t& nAnswer)
{
    specifier.Decode(&m_self);
    const CObjectSpecifier& recorded = m_self.GetRecordedObject(CGameAIObject::kObjectR401C);
    if (specifier.GetInstance() == -1) {
        const bool bSeesInvisible = bIgnoresInvisibility || m_self.CanSeeInvisible();
        const int32_t nFound = NearestInSight(specifier, bSeesInvisible);
        if (nFound == -1)
            return;
        if (IsInParty(nFound))
            m_self.SetCountdown(kSeenCountdown);
        nAnswer = 1;
        if (recorded.GetInstance() != nFound) {
            CObjectSpecifier seen = CObjectSpecifier::EmptySpecifier();
            seen.SetInstance(nFound);
            m_self.SetRecordedObject(CGameAIObject::kObjectR401C, seen);
        }
        return;
    }
    CGameObject* pObject = specifier.GetObject(&m_self, false);
    if (pObject == nullptr)
        return;
    CGameArea* pArea = m_self.GetArea();
    const int64_t nRange = int64_t(m_self.GetDefaultVisualRange());
    bool bSeen = pObject->GetArea() == pArea && CellDistanceSquared(*pObject, m_self) <= nRange * nRange &&
                 pArea->HasLineOfSight(pObject->GetPosition(), m_self.GetPosition(), m_self.GetVisibleTerrainTable(),
                                       false, int32_t(nRange));
    if (bSeen && pObject->GetObjectType() == CGameObject::kTypeSprite) {
        const auto& sprite = static_cast<const CGameSprite&>(*pObject);
        bSeen = sprite.GetActivityFlagA() && sprite.GetActivityFlagB() && sprite.GetActivityFlagC();
        if (bSeen && !bIgnoresInvisibility && (sprite.GetActiveStats().m_generalState & CGameSprite::kStateInvisible) != 0)
            bSeen = m_self.CanSeeInvisible();
    }
    nAnswer = bSeen ? 1 : 0;
    if (bSeen && !pObject->GetAIType().IdentifiersEqual(recorded)) {
        if (IsInParty(pObject->GetId()))
            m_self.SetCountdown(kSeenCountdown);
        m_self.SetRecordedObject(CGameAIObject::kObjectR401C, pObject->GetAIType());
    }
}

int32_t CStatusTriggerTest::TestSight()
{
    if (m_self.GetArea() == nullptr)
        return 0;
    const bool bIgnoresInvisibility = m_trigger.GetId() == 0x4074;
    int32_t nAnswer = 0;
    SightPass(m_trigger.GetObject(), bIgnoresInvisibility, nAnswer);
    // A search for the party's side looks again for its allies: what it
    // finds there is what the object last saw.
    if (m_trigger.GetObject().GetEnemyAlly() == 2) {
        CObjectSpecifier allies = m_trigger.GetObject();
        allies.SetEnemyAlly(3);
        SightPass(allies, bIgnoresInvisibility, nAnswer);
    }
    return nAnswer;
}

// ---- Distance and counts ----

int32_t CStatusTriggerTest::TestRange()
{
    CGameObject* pObject = DecodedObjectOfKind(CGameObject::kTypeAIObject);
    if (pObject == nullptr)
        return 0;
    const int64_t nReach = int64_t(m_trigger.GetInt1()) + 1;
    switch (m_trigger.GetId()) {
    case 0x4013: {
        CGameArea* pArea = m_self.GetArea();
        return pArea != nullptr && CellDistanceSquared(*pObject, m_self) <= nReach * nReach &&
                       pArea->HasLineOfSight(pObject->GetPosition(), m_self.GetPosition(),
                                             m_self.GetVisibleTerrainTable(), false,
                                             int32_t(m_self.GetDefaultVisualRange()))
                   ? 1
                   : 0;
    }
    case 0x4018:
        return CellDistanceSquared(*pObject, m_self) <= nReach * nReach && pObject->GetArea() == m_self.GetArea() ? 1
                                                                                                                 : 0;
    default: {
        uint8_t nAllowance = uint8_t(HalfSpace(*pObject) + HalfSpace(m_self));
        if (nAllowance > 0)
            nAllowance--;
        return ObjectDistance(*pObject, m_self) <= int64_t(m_trigger.GetInt1()) + nAllowance ? 1 : 0;
    }
    }
}

int32_t CStatusTriggerTest::TestCountInView()
{
    CGameArea* pArea = m_self.GetArea();
    if (pArea == nullptr)
        return 0;
    std::vector<int32_t> ids;
    pArea->GetAllInRange(m_self.GetPosition(), m_trigger.GetObject(), int16_t(m_self.GetDefaultVisualRange()),
                         m_self.GetVisibleTerrainTable(), ids, true, 0);
    int32_t nCount = int32_t(ids.size());
    uint16_t nFirst = 0x4028;
    if (m_trigger.GetId() >= 0x4080) {
        CVisGame* pGame = Game();
        nCount -= pGame != nullptr ? pGame->GetNumCharacters() : 0;
        nFirst = 0x4080;
    }
    return Compare(nCount, m_trigger.GetInt1(), CompareOfRun(nFirst, true));
}

int32_t CStatusTriggerTest::TestSideInArea()
{
    CGameArea* pArea = m_self.GetArea();
    if (pArea == nullptr)
        return 0;
    CObjectSpecifier pattern = CObjectSpecifier::EmptySpecifier();
    pattern.SetEnemyAlly(uint8_t(m_trigger.GetInt1()));
    std::vector<int32_t> ids;
    pArea->GetAllObjectsMatching(pattern, ids, 0);
    return ids.empty() ? 0 : 1;
}

// ---- Places ----

int32_t CStatusTriggerTest::TestInsideRegion()
{
    auto* pRegion = m_self.GetObjectType() == CGameObject::kTypeTrigger ? dynamic_cast<CGameTrigger*>(&m_self) : nullptr;
    if (pRegion == nullptr || pRegion->GetArea() == nullptr)
        return 0;
    const CObjectSpecifier& specifier = DecodedSpecifier();
    CGameObject* pObject = nullptr;
    if (specifier.GetInstance() == -1) {
        const int32_t nFound = NearestInSight(specifier, true);
        if (nFound == -1 || CObjectTable::GetObject(nFound, pObject) != 0)
            return 0;
    } else {
        pObject = specifier.GetObject(&m_self, false);
    }
    if (pObject == nullptr || pObject->GetArea() != pRegion->GetArea() || !pRegion->IsPointInside(pObject->GetPosition()))
        return 0;
    m_self.SetRecordedObject(CGameAIObject::kObjectOther, pObject->GetAIType());
    return 1;
}

int32_t CStatusTriggerTest::TestBetween()
{
    CGameObject* pNear = DecodedObject();
    if (pNear == nullptr)
        return 0;
    CObjectSpecifier named = CObjectSpecifier::EmptySpecifier();
    named.SetName(m_trigger.GetString1());
    named.Decode(&m_self);
    CGameObject* pFar = named.GetObject(&m_self, false);
    if (pFar == nullptr)
        return 0;
    const CPoint& e = m_self.GetPosition();
    const int64_t a = PixelDistanceSquared(e, pNear->GetPosition());
    const int64_t b = PixelDistanceSquared(e, pFar->GetPosition());
    const int64_t c = PixelDistanceSquared(pNear->GetPosition(), pFar->GetPosition());
    // The far object must be the farthest point from both others.
    if (a > b || c > b)
        return 0;
    const double fDenominator = 2.0 * std::sqrt(double(a)) * std::sqrt(double(b));
    if (fDenominator == 0.0)
        return 0;
    const double fCosine = std::clamp(double(a + b - c) / fDenominator, -1.0, 1.0);
    return std::acos(fCosine) * 180.0 / std::numbers::pi < kBetweenDegrees ? 1 : 0;
}

int32_t CStatusTriggerTest::TestOnScreen()
{
    CGameObject* pObject = DecodedObject();
    CVisGame* pGame = Game();
    CGameArea* pVisible = pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    if (pObject == nullptr || pVisible == nullptr || pObject->GetArea() != pVisible)
        return 0;
    CRect rView = pVisible->GetAreaView().GetViewRect();
    int32_t x, y;
    pVisible->GetAreaView().GetViewPosition(x, y);
    rView.OffsetRect(x, y);
    return rView.PtInRect(pObject->GetPosition()) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestInShownArea()
{
    CGameObject* pObject = DecodedObjectOfKind(CGameObject::kTypeAIObject);
    CVisGame* pGame = Game();
    return pObject != nullptr && pGame != nullptr && pObject->GetArea() != nullptr &&
                   pObject->GetArea() == pGame->GetVisibleArea()
               ? 1
               : 0;
}

int32_t CStatusTriggerTest::TestInOwnArea()
{
    CGameObject* pObject = DecodedObjectOfKind(CGameObject::kTypeAIObject);
    return pObject != nullptr && pObject->GetArea() != nullptr && pObject->GetArea() == m_self.GetArea() ? 1 : 0;
}

int32_t CStatusTriggerTest::TestNoticeableMember()
{
    CGameSprite* pSprite = TriggerCreature();
    if (pSprite == nullptr || m_self.GetArea() == nullptr || pSprite->GetArea() != m_self.GetArea())
        return 0;
    if ((pSprite->GetStateFlags() & kStatesNotNoticed) != 0)
        return 0;
    const int64_t nRange = int16_t(m_self.GetDefaultVisualRange());
    return CellDistanceSquared(*pSprite, m_self) <= nRange * nRange && IsInParty(pSprite->GetId()) ? 1 : 0;
}

int32_t CStatusTriggerTest::TestInNamedArea()
{
    auto* pSprite = dynamic_cast<CGameSprite*>(DecodedObjectOfKind(CGameObject::kTypeSprite));
    if (pSprite == nullptr)
        return 0;
    // A creature outside every area is where it will return to.
    const CString strName = pSprite->GetArea() != nullptr ? pSprite->GetArea()->GetResRef().GetResRefStr()
                                                          : pSprite->GetAreaName().GetResRefStr();
    if (m_trigger.GetString1().IsEmpty() || strName.IsEmpty())
        return 0;
    return strName.CompareNoCase(m_trigger.GetString1()) == 0 ? 1 : 0;
}

// ---- The area's name, type and battle state ----

CGameArea* CStatusTriggerTest::TestedArea() const
{
    if (m_self.GetObjectType() == CGameObject::kTypeGameScriptRunner) {
        CVisGame* pGame = Game();
        return pGame != nullptr ? pGame->GetVisibleArea() : nullptr;
    }
    return m_self.GetArea();
}

int32_t CStatusTriggerTest::TestAreaName()
{
    CGameArea* pArea = TestedArea();
    const CString strName = pArea != nullptr ? pArea->GetResRef().GetResRefStr() : CString();
    return strName.CompareNoCase(m_trigger.GetString1()) == 0 ? 1 : 0;
}

int32_t CStatusTriggerTest::TestAreaPrefix()
{
    CGameArea* pArea = TestedArea();
    CString strName = pArea != nullptr ? pArea->GetResRef().GetResRefStr() : CString();
    strName.MakeUpper();
    return strName.Left(4) == kAreaPrefix ? 1 : 0;
}

int32_t CStatusTriggerTest::TestAreaType()
{
    CGameArea* pArea = TestedArea();
    return pArea != nullptr ? int32_t(pArea->m_nAreaType & uint16_t(m_trigger.GetInt1())) : 0;
}

int32_t CStatusTriggerTest::TestBattleCounters()
{
    CGameArea* pArea = m_self.GetArea();
    if (pArea == nullptr)
        return 0;
    const int32_t nValue = m_trigger.GetInt1();
    const int32_t nSong = pArea->GetSongTimer();
    const int32_t nBattle = pArea->GetBattleCountdown();
    switch (m_trigger.GetId()) {
    case 0x4083:
        if (nValue != 0)
            return nSong == nValue && nBattle == nValue ? 1 : 0;
        {
            // No battle: no battle music, no countdown, and neither the end
            // of a mode nor of a dialog still settling.
            CScreenWorld* pWorld = WorldScreen();
            const bool bWorldQuiet =
                pWorld == nullptr || (pWorld->GetUnloadBlockDelay() <= 0 && pWorld->GetPostDialogDelay() <= 0);
            return nSong <= kNoBattleSong && nBattle <= 0 && bWorldQuiet ? 1 : 0;
        }
    case 0x4084: return nSong < nValue && nBattle < nValue ? 1 : 0;
    default: return nSong > nValue && nBattle > nValue ? 1 : 0;
    }
}

int32_t CStatusTriggerTest::TestInBattle()
{
    CGameArea* pArea = m_self.GetArea();
    if (pArea == nullptr)
        return 0;
    return pArea->GetSongTimer() <= kNoBattleSong && pArea->GetBattleCountdown() <= 0 ? 0 : 1;
}
