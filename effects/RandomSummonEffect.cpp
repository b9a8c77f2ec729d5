// Random summons: creatures of one row of a summon table brought in beside
// a point until the effect's experience pool is spent or a limit is met,
// by a creature or by a door, container or region.

#include "effects/GameEffectClasses.h"

#include <cstdint>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/SummonArrival.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"
#include "script/Script.h"

namespace {

constexpr const char* kSummonTables[] = {"MONSUM01", "MONSUM02", "MONSUM03", "ANISUM01", "ANISUM02"};
constexpr uint32_t kSummonTableChoices = 10;
constexpr uint8_t kSideGoodTop = 30, kSideEvilBottom = 200;
constexpr uint8_t kSideAlly = 4, kSideEnemy = 255;
constexpr uint16_t kTriggerSummoned = 0x97;
constexpr int16_t kStatExperience = 44;
constexpr uint16_t kTimingPermanent = 1;
constexpr int16_t kAnyDirection = -1;
constexpr int32_t kDirections = 16;
constexpr const char* kSummonSound = "EFF_M13";
// A pool that no creature lowers (none built, none worth experience)
// would summon for ever; these bound it.
constexpr int kMostSummons = 64;
// Room the summons of a door, container or region are placed with.
constexpr uint8_t kObjectPersonalSpace = 4;

// The table the second parameter names, and whether it turns the sides.
const char* SummonTable(uint32_t nChoice, bool& bInverted)
{
    bInverted = nChoice >= 5 && nChoice < kSummonTableChoices;
    return kSummonTables[nChoice < kSummonTableChoices ? nChoice % 5 : 0];
}

// The side a summon takes beside a summoner of side v: 4, 255, or 0 for
// its own; bAlly says it joins the summoner's friends.
uint8_t SideOf(uint8_t v, bool bInverted, bool& bAlly)
{
    const bool bGood = v <= kSideGoodTop, bEvil = v >= kSideEvilBottom;
    bAlly = (bGood && !bInverted) || (bEvil && bInverted);
    if (bAlly)
        return kSideAlly;
    return (bEvil && !bInverted) || (bGood && bInverted) ? kSideEnemy : 0;
}

// Who summons: a creature, or a door, container or region; bLimits holds
// a party member to the game's limits.
struct CSummoner {
    CGameAIObject& object;
    CGameArea& area;
    uint8_t nPersonalSpace;
    uint8_t nSide;            // the side the summons are measured against
    CGameSprite* pLimited;    // the party member the limits hold; null none
    bool bAllyWithoutWorth;   // allies give their killer no experience
};

// One creature of the row beside the cell; the pool as it stands after it
// (unchanged when none could be made).
void SummonOne(CGameEffect& effect, const CSummoner& summoner, const CString& strCreature, const CPoint& cell,
               bool bInverted)
{
    CVisGame* pGame = Game();
    std::unique_ptr<CGameEffect> pUnsummon(MakeTimedUnsummon(effect.GetDuration()));
    CPoint open = cell;
    summoner.area.GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, summoner.object.GetVisibleTerrainTable(),
                                                      summoner.nPersonalSpace, kAnyDirection);
    std::unique_ptr<CGameSprite> pBuilt(BuildCreatureFromResource(strCreature));
    CGameObject* pFound = nullptr;
    if (pBuilt == nullptr || CObjectTable::GetObject(pBuilt->GetId(), pFound) != 0 || pFound != pBuilt.get())
        return;
    CGameSprite* pSummoned = summoner.area.AdoptActor(pBuilt.release());
    if (pSummoned == nullptr)
        return;
    pSummoned->SetResRef(strCreature);
    bool bAlly = false;
    const uint8_t nSide = SideOf(summoner.nSide, bInverted, bAlly);
    if (bAlly) {
        if (summoner.bAllyWithoutWorth)
            pSummoned->GetBaseStats().m_xpValue = 0;
        if (pGame != nullptr)
            pGame->AddGlobalCreature(pSummoned->GetId());
    }
    if (nSide != 0)
        SetSummonSide(*pSummoned, nSide);
    const CPoint pt(open.x * CAreaSearchMap::kCellWidth, open.y * CAreaSearchMap::kCellHeight);
    pSummoned->AddToArea(&summoner.area, pt, 0, SummonListKind(*pSummoned));
    CResRef arrival;
    arrival.SetResRef(reinterpret_cast<const uint8_t*>(effect.GetRecord().m_resRef2));
    StartSummoningAnimation(arrival, open, pSummoned, &summoner.area);
    const int64_t nPool = int64_t(int32_t(effect.GetParam1())) - pSummoned->GetActiveStats().GetStat(kStatExperience);
    effect.SetParam1(uint32_t(int32_t(nPool < INT32_MIN ? INT32_MIN : nPool)));
    if (effect.GetTimingMode() != kTimingPermanent)
        pSummoned->AddEffect(pUnsummon.release(), CGameSprite::kListTimed, 1, 1);
    pSummoned->SetDirection(uint16_t(RandomRange(kDirections)));
    PostSpriteMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerSummoned, summoner.object.GetAIType(), 0),
                                             pSummoned->GetId(), pSummoned->GetId()));
}

// Creatures of one row of the table that the second parameter or the
// resource names, until the pool is spent, a pass leaves it as it was, or
// a limit is met; then the summons' sound.
void SummonRow(CGameEffect& effect, const CSummoner& summoner)
{
    CVisGame* pGame = Game();
    const CResRef resRef = effect.GetResRef();
    bool bInverted = false;
    CResRef tableName;
    tableName = SummonTable(effect.GetParam2(), bInverted);
    if (!resRef.IsEmpty())
        tableName = resRef;
    C2DArray table;
    table.Load(tableName);
    const int32_t nRows = table.GetHeight() > 0 ? table.GetHeight() : 0;
    const CString strCreature = table.GetAt(CPoint(0, nRows > 0 ? RandomRange(nRows) : 0));
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(effect.GetTargetPoint());
    for (int nSummon = 0; nSummon < kMostSummons; nSummon++) {
        const int32_t nPoolBefore = int32_t(effect.GetParam1());
        SummonOne(effect, summoner, strCreature, cell, bInverted);
        const int32_t nPool = int32_t(effect.GetParam1());
        bool bStop = nPool <= 0 || nPool >= nPoolBefore;
        // A limit met stops the summons; both are told.
        if (summoner.pLimited != nullptr && pGame != nullptr &&
            SummonLimitReached(*pGame, *summoner.pLimited, resRef, true))
            bStop = true;
        if (bStop)
            break;
    }
    CResRef sound;
    sound = kSummonSound;
    const int32_t nId = summoner.object.GetId();
    PostSpriteMessage(new CMessagePlaySound(sound, 1, nId, nId));
    effect.SetDone(true);
}

}  // namespace

int32_t CGameEffectRandomSummon::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr)
        return 1;
    const bool bPartyMember = pGame->GetPartySlot(target.GetId()) != -1;
    if (bPartyMember && SummonLimitReached(*pGame, target, GetResRef())) {
        SetDone(true);
        return 1;
    }
    const CSummoner summoner{target, *pArea, target.GetPersonalSpace(), target.GetAIType().GetEnemyAlly(),
                             bPartyMember ? &target : nullptr, true};
    SummonRow(*this, summoner);
    return 1;
}

void CGameEffectRandomSummon::SummonAtObject(CGameAIObject& object)
{
    CGameArea* pArea = object.GetArea();
    if (pArea == nullptr)
        return;
    const uint8_t nSide =
        object.GetObjectType() == CGameObject::kTypeSprite ? object.GetAIType().GetEnemyAlly() : kSideEnemy;
    const CSummoner summoner{object, *pArea, kObjectPersonalSpace, nSide, nullptr, false};
    SummonRow(*this, summoner);
}
