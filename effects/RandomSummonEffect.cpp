// Random summons: creatures of one row of a summon table brought in beside
// a point until the effect's experience pool is spent or a limit is met.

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

}  // namespace

int32_t CGameEffectRandomSummon::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr)
        return 1;
    const CResRef resRef = GetResRef();
    const bool bPartyMember = pGame->GetPartySlot(target.GetId()) != -1;
    if (bPartyMember && SummonLimitReached(*pGame, target, resRef)) {
        SetDone(true);
        return 1;
    }
    bool bInverted = false;
    CResRef tableName;
    tableName = SummonTable(GetParam2(), bInverted);
    if (!resRef.IsEmpty())
        tableName = resRef;
    C2DArray table;
    table.Load(tableName);
    const int32_t nRows = table.GetHeight() > 0 ? table.GetHeight() : 0;
    const CString strCreature = table.GetAt(CPoint(0, nRows > 0 ? RandomRange(nRows) : 0));

    const CPoint cell = CAreaSearchMap::PixelToSearchCell(GetTargetPoint());
    bool bAlly = false;
    const uint8_t nSide = SideOf(target.GetAIType().GetEnemyAlly(), bInverted, bAlly);
    for (int nSummon = 0; nSummon < kMostSummons; nSummon++) {
        std::unique_ptr<CGameEffect> pUnsummon(MakeTimedUnsummon(GetDuration()));
        CPoint open = cell;
        pArea->GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, target.GetVisibleTerrainTable(),
                                                   target.GetPersonalSpace(), kAnyDirection);
        const int32_t nPoolBefore = int32_t(GetParam1());
        std::unique_ptr<CGameSprite> pBuilt(BuildCreatureFromResource(strCreature));
        CGameObject* pFound = nullptr;
        CGameSprite* pSummoned = nullptr;
        if (pBuilt != nullptr && CObjectTable::GetObject(pBuilt->GetId(), pFound) == 0 && pFound == pBuilt.get())
            pSummoned = pArea->AdoptActor(pBuilt.release());
        if (pSummoned != nullptr) {
            pSummoned->SetResRef(strCreature);
            if (bAlly) {
                pSummoned->GetBaseStats().m_xpValue = 0;
                pGame->AddGlobalCreature(pSummoned->GetId());
            }
            if (nSide != 0)
                SetSummonSide(*pSummoned, nSide);
            const CPoint pt(open.x * CAreaSearchMap::kCellWidth, open.y * CAreaSearchMap::kCellHeight);
            pSummoned->AddToArea(pArea, pt, 0, SummonListKind(*pSummoned));
            CResRef arrival;
            arrival.SetResRef(reinterpret_cast<const uint8_t*>(GetRecord().m_resRef2));
            StartSummoningAnimation(arrival, open, pSummoned, pArea);
            const int64_t nPool = int64_t(nPoolBefore) - pSummoned->GetActiveStats().GetStat(kStatExperience);
            SetParam1(uint32_t(int32_t(nPool < INT32_MIN ? INT32_MIN : nPool)));
            if (GetTimingMode() != kTimingPermanent)
                pSummoned->AddEffect(pUnsummon.release(), CGameSprite::kListTimed, 1, 1);
            pSummoned->SetDirection(uint16_t(RandomRange(kDirections)));
            PostSpriteMessage(new CMessageAddTrigger(CScriptTrigger(kTriggerSummoned, target.GetAIType(), 0),
                                                     pSummoned->GetId(), pSummoned->GetId()));
        }
        bool bStop = int32_t(GetParam1()) <= 0 || int32_t(GetParam1()) >= nPoolBefore;
        // A limit met stops the summons; both are told.
        if (bPartyMember && SummonLimitReached(*pGame, target, resRef, true))
            bStop = true;
        if (bStop)
            break;
    }
    CResRef sound;
    sound = kSummonSound;
    PostSpriteMessage(new CMessagePlaySound(sound, 1, target.GetId(), target.GetId()));
    SetDone(true);
    return 1;
}
