// Summoning a creature beside its summoner, and sending a creature out of
// the game again.

#include "effects/GameEffectClasses.h"

#include <cstdint>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/CreatureResource.h"
#include "creature/GameAnimation.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/SummonArrival.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/VEFObject.h"
#include "script/Script.h"

namespace {

constexpr uint16_t kSummonUnsummonOpcode = 68;
constexpr uint16_t kSummonDelayedTiming = 4;
constexpr uint16_t kSummonFeedbackLimit = 51;
constexpr uint16_t kSummonTriggerSummoned = 151;
constexpr uint32_t kSummonTicksPerSecond = 15;
constexpr int16_t kSummonAnyDirection = -1;
constexpr int32_t kSummonDirections = 16;
// The sides of the enemy-ally byte: up to 30 counts as friendly, from 200
// as hostile, and a summon is put on one side with 4 or 255.
constexpr uint8_t kSummonFriendlyTop = 30, kSummonHostileBottom = 200;
constexpr uint8_t kSummonAlly = 4, kSummonEnemy = 255;
// The creatures a party member may have only so many of at once.
constexpr const char* kSummonCelestials[] = {"DEVAGOOD", "DEVAEVIL", "PLANGOOD", "PLANEVIL"};

constexpr const char* kUnsummonVisual = "SPGFLSH1";
constexpr int32_t kUnsummonHeight = 32;

bool IsCelestialSummon(const CResRef& resRef)
{
    for (const char* pszName : kSummonCelestials) {
        if (resRef == pszName)
            return true;
    }
    return false;
}

}  // namespace

bool SummonLimitReached(CVisGame& game, CGameSprite& summoner, const CResRef& resRef, bool bTellBoth)
{
    CGameRules& rules = game.GetRules();
    if (IsCelestialSummon(resRef) && game.CountSpecialSummons() >= rules.GetLimit("CELESTIAL")) {
        summoner.FeedBack(kSummonFeedbackLimit, 1, 0, 0, 0, 0, CString());
        if (!bTellBoth)
            return true;
        if (game.CountSummons() >= rules.GetLimit("NORMAL"))
            summoner.FeedBack(kSummonFeedbackLimit, 0, 0, 0, 0, 0, CString());
        return true;
    }
    // The normal limit holds every summon back, a celestial one too.
    if (game.CountSummons() >= rules.GetLimit("NORMAL")) {
        summoner.FeedBack(kSummonFeedbackLimit, 0, 0, 0, 0, 0, CString());
        return true;
    }
    return false;
}

CGameEffect* MakeTimedUnsummon(uint32_t nEndTime)
{
    CItemEffectRecord record;
    InitItemEffect(record, kSummonUnsummonOpcode);
    record.m_nTiming = kSummonDelayedTiming;
    record.m_nDuration = (nEndTime - WorldTime()) / kSummonTicksPerSecond;
    record.m_nParam1 = 1;
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

namespace {

// The side value the summon takes from its summoner's e by the mode; false
// when it keeps its own. bAllied says it joins as the summoner's ally.
bool SummonSide(uint32_t nMode, uint8_t e, uint8_t& nSide, bool& bAllied)
{
    bAllied = false;
    const bool bFriendly = e <= kSummonFriendlyTop, bHostile = e >= kSummonHostileBottom;
    if (nMode == 0 || nMode == 1 || nMode == 3) {
        bAllied = bFriendly;
        nSide = bFriendly ? kSummonAlly : kSummonEnemy;
        return bFriendly || bHostile;
    }
    if (nMode == 5) {
        nSide = bHostile ? kSummonAlly : kSummonEnemy;
        return bFriendly || bHostile;
    }
    return false;
}

}  // namespace

void SetSummonSide(CGameSprite& creature, uint8_t nSide)
{
    CObjectSpecifier live = creature.GetAIType();
    live.SetEnemyAlly(nSide);
    creature.SetAITypeEx(live, false, false);
    CObjectSpecifier saved = creature.GetStoredAIType();
    saved.SetEnemyAlly(nSide);
    creature.SetStoredAITypes(saved, saved);
}

uint8_t SummonListKind(CGameSprite& creature)
{
    const CGameAnimation& animation = creature.GetAnimation();
    if ((creature.GetBaseStats().m_generalState & CGameSprite::kStateDead) != 0 && animation.UsesBackListWhenDead())
        return CGameArea::kListBack;
    return animation.GetMoveType();
}

int32_t CGameEffectSummon::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr)
        return 1;
    const CResRef resRef = GetResRef();
    if (pGame->GetPartySlot(target.GetId()) != -1 && SummonLimitReached(*pGame, target, resRef)) {
        SetDone(true);
        return 1;
    }
    const uint32_t nMode = GetParam2();
    const CPoint ptNear = nMode == 3 || nMode == 4 ? target.GetPosition() : GetTargetPoint();
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(ptNear);
    CPoint open = cell;
    pArea->GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, target.GetVisibleTerrainTable(),
                                               target.GetPersonalSpace(), kSummonAnyDirection);

    // Nothing built waits for the next pass; a creature built but not
    // found in the object table goes with it, so that no retry leaves one
    // behind.
    std::unique_ptr<CGameSprite> pBuilt(BuildCreatureFromResource(resRef.GetResRefStr()));
    if (pBuilt == nullptr)
        return 1;
    CGameObject* pFound = nullptr;
    if (CObjectTable::GetObject(pBuilt->GetId(), pFound) != 0 || pFound != pBuilt.get())
        return 1;
    CGameSprite* pSummoned = pArea->AdoptActor(pBuilt.release());
    if (pSummoned == nullptr)
        return 1;

    uint8_t nSide = 0;
    bool bAllied = false;
    if (SummonSide(nMode, target.GetAIType().GetEnemyAlly(), nSide, bAllied)) {
        if (bAllied) {
            // A friend's summon gives no experience to whoever kills it,
            // and counts toward the party's limits.
            pSummoned->GetBaseStats().m_xpValue = 0;
            pGame->AddGlobalCreature(pSummoned->GetId());
        }
        SetSummonSide(*pSummoned, nSide);
    }
    pSummoned->AddToArea(pArea, CAreaSearchMap::CellCentre(open), 0, SummonListKind(*pSummoned));
    CResRef arrival;
    arrival.SetResRef(reinterpret_cast<const uint8_t*>(GetRecord().m_resRef2));
    StartSummoningAnimation(arrival, open, pSummoned, pArea);
    if (GetTimingMode() != kTimingPermanent)
        pSummoned->AddEffect(MakeTimedUnsummon(GetDuration()), CGameSprite::kListTimed, 1, 1);
    pSummoned->SetSequence(CGameSprite::kSeqAwake);
    pSummoned->SetFacing(RandomRange(kSummonDirections));
    // Its scripts learn who summoned it.
    PostSpriteMessage(new CMessageAddTrigger(CScriptTrigger(kSummonTriggerSummoned, target.GetAIType(), 0),
                                             pSummoned->GetId(), pSummoned->GetId()));
    SetDone(true);
    return 1;
}

int32_t CGameEffectUnsummon::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    if (pArea == nullptr) {
        SetDone(false);
        return 1;
    }
    CVisGame* pGame = Game();
    if (pGame != nullptr && pGame->GetPartySlot(target.GetId()) != -1) {
        SetDone(true);
        return 1;
    }
    CResRef visual = GetResRef();
    if (visual.IsEmpty())
        visual = kUnsummonVisual;
    const CPoint& pt = target.GetPosition();
    CVEFObject::CreateAt(visual, pArea, pt, target.GetId(), pt, kUnsummonHeight, false, -1);
    PostSpriteMessage(new CMessageCreateVisualEffect(visual, pArea->GetResRef().GetResRefStr(), pt, pt.x, pt.y,
                                                     kUnsummonHeight, target.GetId(), target.GetId()));
    target.RequestClearActions(1);
    SetDone(true);
    return 1;
}

void CGameEffectUnsummon::DisplayString(CGameSprite& target)
{
    if (GetParam1() == 1)
        CGameEffect::DisplayString(target);
}
