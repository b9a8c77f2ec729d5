// Creatures that scripts bring into play: built from a creature resource,
// placed on a cell of the acting object's area and named there.

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>

#include "area/AreaObjects.h"
#include "creature/CreatureResource.h"
#include "animation/CreatureAnimation.h"
#include "area/GameArea.h"
#include "area/Visibility.h"
#include "area/SearchMap.h"
#include "effects/GameEffect.h"
#include "foundation/Saturate.h"
#include "game/GameServices.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "projectile/VEFObject.h"
#include "script/CreationActions.h"
#include "script/GameAIObject.h"
#include "script/VariableTable.h"

using namespace creation_actions;

namespace {

constexpr char kDoorEffect[] = "SPDIMNDR";
constexpr uint16_t kOpcodeArrival = 271;
constexpr uint16_t kTimingAbsolute = 0x1000;
constexpr uint32_t kArrivalTicks = 45;
constexpr uint32_t kContainerSpawnLife = 6 * 36000;
constexpr uint8_t kDefaultPersonalSpace = 3;
constexpr uint8_t kDeadList = 1;
constexpr uint8_t kLivingList = 0;
constexpr int16_t kAnyDirection = -1;

// A creature of the resource at the point, facing that way; null when the
// name is no indexed creature resource or the record builds nothing. The
// object table holds it; the caller hands it to an area or deletes it.
CGameSprite* BuildCreature(const CString& strName, const CPoint& pt, int32_t nFacing)
{
    if (!HasResource(strName, RES_TYPE_CRE))
        return nullptr;
    CGameSprite* pSprite = BuildCreatureFromResource(strName);
    if (pSprite == nullptr)
        return nullptr;
    pSprite->SetPosition(pt);
    pSprite->SetFacing(nFacing);
    return pSprite;
}

uint8_t PersonalSpace(const CGameSprite& creature)
{
    const CGameAnimation& animation = creature.GetAnimation();
    return animation.GetAnimation() != nullptr ? animation.GetPersonalSpace() : kDefaultPersonalSpace;
}

// The list a creature enters its area's lists with: the dead lie in list 1
// unless their animation says otherwise.
uint8_t ListKind(const CGameSprite& creature)
{
    const CGameAnimation& animation = creature.GetAnimation();
    bool bDeadList = animation.GetAnimation() == nullptr || animation.UsesBackListWhenDead();
    return !creature.IsAlive() && bDeadList ? kDeadList : kLivingList;
}

CPoint NearestOpenCell(CGameArea& area, const CPoint& cell, const uint8_t* pTerrain, uint8_t nSpace)
{
    CPoint found = cell;
    // A map without an open cell answers the start cell.
    return area.GetSearchMap().FindNearestOpenPoint(found, cell.x, cell.y, pTerrain, nSpace, kAnyDirection);
}

// The farthest cell from the origin a creature enters an area without a
// search map at: its pixels times the fixed-point scale stay within 32 bits.
constexpr int32_t kFarthestCell = 65535;

// The area takes the creature, which enters its lists at the cell and its
// object-name table under its script name.
CGameSprite* EnterAndName(CGameSprite* pSprite, CGameArea& area, const CPoint& cell)
{
    const uint8_t nList = ListKind(*pSprite);
    CGameSprite* pOwned = area.AdoptActor(pSprite);
    if (pOwned == nullptr)
        return nullptr;
    // A script's point may lie anywhere, and a map without an open cell
    // answers the cell it was asked about: the creature enters at the
    // nearest cell of the map, or, in an area without one, at most
    // kFarthestCell cells out, a position whose fixed-point form it holds.
    const CAreaSearchMap& map = area.GetSearchMap();
    const bool bMapped = map.GetWidth() > 0 && map.GetHeight() > 0;
    const CPoint at(bMapped ? std::clamp(cell.x, 0, map.GetWidth() - 1)
                            : std::clamp(cell.x, -kFarthestCell, kFarthestCell),
                    bMapped ? std::clamp(cell.y, 0, map.GetHeight() - 1)
                            : std::clamp(cell.y, -kFarthestCell, kFarthestCell));
    pOwned->AddToArea(&area, CPoint(at.x * CAreaSearchMap::kCellWidth, at.y * CAreaSearchMap::kCellHeight), 0, nList);
    CGameVariable named;
    named.SetName(pOwned->GetScriptName());
    named.m_nValue = pOwned->GetId();
    area.GetNamedObjects().Add(named);
    return pOwned;
}

// The short effect of a creature that came through a dimension door.
void GiveArrivalEffect(CGameSprite& creature)
{
    CVisGame* pGame = Game();
    CItemEffectRecord record;
    InitItemEffect(record, kOpcodeArrival);
    record.m_nTiming = kTimingAbsolute;
    record.m_nDuration = (pGame != nullptr ? pGame->GetWorldTimer().GetGameTime() : 0) + kArrivalTicks;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (pEffect == nullptr)
        return;
    pEffect->SetParam2(1);
    pEffect->SetSourceId(creature.GetId(), -1);
    creature.AddEffect(pEffect, 1, 1, 1);
}

// Scripts named "ACT" and two digits mark containers that spawn creatures
// for a while only.
bool IsSpawningContainer(const CGameAIObject& actor)
{
    const auto* pContainer = dynamic_cast<const CGameContainer*>(&actor);
    if (pContainer == nullptr)
        return false;
    const CString strScript = pContainer->GetScriptResRef().GetResRefStr();
    const char* psz = strScript;
    return strScript.GetLength() >= 5 && strScript.Left(3) == "ACT" && std::isdigit(uint8_t(psz[3])) != 0 &&
           std::isdigit(uint8_t(psz[4])) != 0;
}

}  // namespace

int16_t CGameAIObject::CreateCreatureAction()
{
    const CScriptAction& action = GetCurrentAction();
    const int16_t nId = action.GetActionId();
    const CString strName = nId == 246 ? action.GetString2() : action.GetString1();
    CPoint pt = action.GetDest();
    if (nId == 246) {
        // The stored point: x in the high half, y in the low half.
        CString strScoped = action.GetString1();
        CGameVariable* pVariable = FindVariable(strScoped.Left(6), strScoped.Mid(6));
        uint32_t nPacked = pVariable != nullptr ? uint32_t(pVariable->m_nValue) : 0;
        pt = CPoint(int32_t(nPacked >> 16), int32_t(nPacked & 0xFFFF));
    }
    if (pt == CPoint(-1, -1))
        CProjectile::GetTargetPoint(GetId(), &pt, true);
    CGameArea* pArea = GetArea();
    // A creature needs an area to stand in.
    if (pArea == nullptr)
        return kActionFailed;
    if (nId == 231)
        ShowVisualEffect(*this, kDoorEffect, pArea, pt, GetId(), pt, pArea->GetResRef().GetResRefStr(), 0);
    CGameSprite* pSprite = BuildCreature(strName, pt, action.GetInt1());
    if (pSprite == nullptr)
        return kActionFailed;
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(pt);
    const uint8_t nSpace = PersonalSpace(*pSprite);
    CPoint chosen = cell;
    if (nId == 228) {
        if (pArea->GetSearchMap().IsPathClear(cell, GetTerrainTable(), nSpace, 1) == CAreaSearchMap::kBlockedCost)
            chosen = NearestOpenCell(*pArea, cell, GetTerrainTable(), nSpace);
    } else if (nId != 323) {
        chosen = NearestOpenCell(*pArea, cell, GetTerrainTable(), nSpace);
    }
    if (nId == 231)
        GiveArrivalEffect(*pSprite);
    pSprite = EnterAndName(pSprite, *pArea, chosen);
    if (pSprite == nullptr)
        return kActionFailed;
    CVisGame* pGame = Game();
    if (IsSpawningContainer(*this) && pGame != nullptr)
        pSprite->SetExpiryTime(int32_t(std::min<uint64_t>(uint64_t(pGame->GetWorldTimer().GetGameTime()) +
                                                              kContainerSpawnLife, INT32_MAX)));
    return kActionDone;
}

namespace {

constexpr uint16_t kOffScreenPeriod = 20;
constexpr int32_t kBorderStep = 10;
constexpr uint8_t kDoorEffectSpace = 3;

int32_t RandomRange(int32_t n)
{
    return int32_t((int64_t(std::rand() & 0x7FFF) * n) >> 15);
}

// The room a creature of the resource takes, measured once on a probe that
// never enters an area; false when the name builds nothing.
bool MeasurePersonalSpace(const CString& strName, const CPoint& pt, int32_t nFacing, uint8_t& nSpace)
{
    CGameSprite* pProbe = BuildCreature(strName, pt, nFacing);
    if (pProbe == nullptr)
        return false;
    nSpace = PersonalSpace(*pProbe);
    // It never entered an area: whatever the table answers, it goes.
    CObjectTable::Delete(pProbe->GetId());
    delete pProbe;
    return true;
}

// The copy wears the model's look: its animation in the model's colours and
// its names. The worn items come off around the change so that their looks
// go onto the new animation.
void TakeLook(CGameSprite& copy, const CGameSprite& model)
{
    copy.UnequipAll(true);
    const uint16_t nAnimation = model.GetBaseAnimationId();
    copy.SetBaseAnimationId(nAnimation);
    copy.GetAnimation().SetAnimationType(nAnimation, model.GetBaseColors(), model.GetFacing());
    copy.SetNameStrRefs(model.GetOwnNameStrRef(), model.GetSecondNameStrRef());
    copy.EquipAll(true);
}

// The candidate of a side of the view at pos along it; false when that
// side is shorter.
bool BorderPoint(const CRect& rView, int32_t nSide, int32_t nPos, CPoint& pt)
{
    const int32_t w = rView.right - rView.left, h = rView.bottom - rView.top;
    switch (nSide) {
    case 0:
        pt = CPoint(rView.left + nPos, rView.top);
        return nPos < w;
    case 1:
        pt = CPoint(rView.left + nPos, rView.top + h);
        return nPos < w;
    case 2:
        pt = CPoint(rView.left, rView.top + nPos);
        return nPos < h;
    default:
        pt = CPoint(rView.left + w, rView.top + nPos);
        return nPos < h;
    }
}

}  // namespace

bool CGameAIObject::FindBorderPoint(CGameArea& area, const CRect& rView, CPoint& pt, uint8_t nSpace, bool bUnseen)
{
    const int32_t nLong = std::max(rView.right - rView.left, rView.bottom - rView.top);
    if (nLong <= 0)
        return false;
    const int32_t nStart = RandomRange(nLong);
    int32_t nSide = RandomRange(4);
    auto tryPos = [&](int32_t nPos) {
        for (int nTry = 0; nTry < 4; nTry++, nSide = (nSide + 1) % 4) {
            CPoint candidate;
            if (!BorderPoint(rView, nSide, nPos, candidate))
                continue;
            const CAreaVisibility& seen = area.GetVisibility();
            uint16_t nTerrain = 0;
            bool bTaken = bUnseen ? !CAreaVisibility::IsTileVisible(seen.GetCellValue(seen.PointToCell(candidate))) &&
                                        area.GetSearchMap().GetCostWithPersonalSpace(
                                            CAreaSearchMap::PixelToSearchCell(candidate), GetTerrainTable(), nSpace,
                                            nTerrain, 1) != CAreaSearchMap::kBlockedCost
                                  : area.HasLineOfSightForSize(candidate, pt, GetVisibleTerrainTable(), nSpace, 0);
            if (bTaken) {
                pt = candidate;
                return true;
            }
        }
        return false;
    };
    for (int32_t i = 0; i < nLong; i += kBorderStep) {
        if (tryPos((nStart + i) % nLong))
            return true;
    }
    for (int32_t i = 0; i < nStart; i += kBorderStep) {
        if (tryPos(i))
            return true;
    }
    return false;
}

int16_t CGameAIObject::CreateCreatureNearAction(CGameAIObject* pTarget)
{
    CScriptAction& action = GetCurrentAction();
    const int16_t nId = action.GetActionId();
    const bool bOffScreen = nId == 238;
    const bool bCopy = nId == 250 || nId == 295;
    if (bOffScreen && GetTicksInAction() % kOffScreenPeriod != 0)
        return kActionRunning;
    if (bCopy && pTarget == nullptr)
        return kActionFailed;
    CVisGame* pGame = Game();
    CGameArea* pArea = nullptr;
    CPoint pt;
    if (pTarget != nullptr) {
        pt = pTarget->GetPosition();
        pArea = pTarget->GetArea();
    } else if (bOffScreen && pGame != nullptr && (pArea = pGame->GetVisibleArea()) != nullptr) {
        int32_t x, y;
        pArea->GetAreaView().GetViewPosition(x, y);
        const CRect& rView = pArea->GetAreaView().GetViewRect();
        pt = CPoint(x + (rView.right - rView.left) / 2, y + (rView.bottom - rView.top) / 2);
    } else {
        return kActionFailed;
    }
    if (pt == CPoint(-1, -1))
        CProjectile::GetTargetPoint(GetId(), &pt, true);
    if (nId == 252)
        // The script's offset may be any number: summed in 64 bits and held to 32.
        pt = CPoint(SaturateTo<int32_t>(int64_t(pt.x) + action.GetDest().x),
                    SaturateTo<int32_t>(int64_t(pt.y) + action.GetDest().y));
    else if (nId == 295)
        pt = action.GetDest();
    if (pArea == nullptr)
        return kActionFailed;
    const CString strName = action.GetString1();
    if (nId == 233 || bOffScreen) {
        if (action.GetInt2() == 0) {
            uint8_t nMeasured = 0;
            if (!MeasurePersonalSpace(strName, pt, action.GetInt1(), nMeasured))
                return kActionFailed;
            action.SetInt2(nMeasured);
        }
        const uint8_t nSpace = uint8_t(action.GetInt2());
        int32_t x, y;
        pArea->GetAreaView().GetViewPosition(x, y);
        CRect rView = pArea->GetAreaView().GetViewRect();
        rView.OffsetRect(x - rView.left, y - rView.top);
        bool bFound = rView.PtInRect(pt) && FindBorderPoint(*pArea, rView, pt, nSpace, bOffScreen);
        if (bOffScreen && !bFound)
            return kActionInterruptible;
    }
    if (nId == 232) {
        const CPoint cell = NearestOpenCell(*pArea, CAreaSearchMap::PixelToSearchCell(pt), GetTerrainTable(),
                                            kDoorEffectSpace);
        const CPoint at(cell.x * CAreaSearchMap::kCellWidth, cell.y * CAreaSearchMap::kCellHeight);
        CGameArea* pOwn = GetArea();
        ShowVisualEffect(*this, kDoorEffect, pOwn, at, GetId(), at,
                         pOwn != nullptr ? pOwn->GetResRef().GetResRefStr() : CString(), 0);
    }
    CGameSprite* pSprite = BuildCreature(strName, pt, action.GetInt1());
    if (pSprite == nullptr)
        return kActionFailed;
    const CGameSprite* pModel =
        bCopy && pTarget->GetObjectType() == kTypeSprite ? dynamic_cast<const CGameSprite*>(pTarget) : nullptr;
    if (pModel != nullptr)
        TakeLook(*pSprite, *pModel);
    const CPoint cell =
        NearestOpenCell(*pArea, CAreaSearchMap::PixelToSearchCell(pt), GetTerrainTable(), PersonalSpace(*pSprite));
    if (nId == 232)
        GiveArrivalEffect(*pSprite);
    pSprite = EnterAndName(pSprite, *pArea, cell);
    if (pSprite == nullptr)
        return kActionFailed;
    if (pModel != nullptr && g_pOstrelMesoth->GetNetwork().IsSessionOpen()) {
        // The other players rebuild the copy's look themselves.
        PostObjectMessage(new CMessageSetAnimation(pSprite->GetBaseAnimationId(), pSprite->GetId(), pSprite->GetId()));
        PostObjectMessage(new CMessageSetColors(pModel->GetBaseColors(), 1, pSprite->GetId(), pSprite->GetId()));
    }
    if (!action.GetString2().IsEmpty()) {
        CVEFObject::CreateAt(ResRefOf(action.GetString2()), pArea,
                             CPoint(cell.x * CAreaSearchMap::kCellWidth, cell.y * CAreaSearchMap::kCellHeight), -1,
                             CPoint(-1, -1), 0, false, -1);
    }
    return kActionDone;
}
