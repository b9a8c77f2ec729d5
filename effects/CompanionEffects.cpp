// The familiar bound to the protagonist: called by a caster with the right
// to one (192), punishing the protagonist when it dies (195), and keeping
// the game's familiar flag and its expansion form (196).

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
#include "projectile/VEFObject.h"
#include "script/VariableTable.h"

namespace {

constexpr uint32_t kFlagMayCallFamiliar = 0x800;
constexpr int32_t kFamiliarTextNoRight = 8538, kFamiliarTextPresent = 8537, kFamiliarTextLost = 8536;
constexpr uint32_t kFamiliarSpeechColour = 0xFF;
constexpr uint32_t kFamiliarLossColour = 0xBED7D7;
constexpr uint8_t kFamiliarSide = 3;
constexpr uint16_t kFamiliarOpcodeConstitution = 10, kFamiliarOpcodeMaxHitPoints = 18;
constexpr uint16_t kFamiliarOpcodePenalty = 195, kFamiliarOpcodeLink = 196, kFamiliarOpcodeBond = 268;
constexpr uint16_t kFamiliarTimingLasting = 1, kFamiliarTimingKept = 9;
constexpr uint32_t kFamiliarPenaltyDamage = 0x400000;
constexpr uint32_t kFamiliarLinkExpansion = 2;
constexpr int32_t kFamiliarDirections = 16;
constexpr int16_t kFamiliarAnyDirection = -1;
constexpr size_t kFamiliarExpansionStem = 6;
constexpr const char* kFamiliarExpansionSuffix = "25";
constexpr const char* kFamiliarArrival = "SPANISUM";

bool FamiliarExpansionOn()
{
    const CVisGame* pGame = Game();
    return pGame != nullptr && pGame->IsExpansionCampaign() != 0;
}

// The expansion form of a familiar's name: six characters and "25".
CString FamiliarExpansionName(CString strName)
{
    if (strName.GetLength() > int(kFamiliarExpansionStem))
        strName = strName.Left(int(kFamiliarExpansionStem));
    return strName + kFamiliarExpansionSuffix;
}

// A familiar of the name, registered, on the party's second list, tied to
// the party's side; null when the name builds none.
CGameSprite* BuildFamiliar(const CString& strName, CGameArea& area)
{
    std::unique_ptr<CGameSprite> pBuilt(BuildCreatureFromResource(strName));
    CGameObject* pFound = nullptr;
    if (pBuilt == nullptr || CObjectTable::GetObject(pBuilt->GetId(), pFound) != 0 || pFound != pBuilt.get())
        return nullptr;
    CGameSprite* pFamiliar = area.AdoptActor(pBuilt.release());
    if (pFamiliar == nullptr)
        return nullptr;
    pFamiliar->SetResRef(strName);
    if (CVisGame* pGame = Game())
        pGame->AddGlobalCreature2(pFamiliar->GetId());
    pFamiliar->ApplyReplacement();
    SetSummonSide(*pFamiliar, kFamiliarSide);
    return pFamiliar;
}

// An effect of the opcode from the source at the point, handed over by
// message so that every machine adds it.
void SendFamiliarEffect(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2, const CPoint& ptSource,
          int32_t nSourceId, int32_t nTargetId)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nTiming = nTiming;
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, ptSource, nSourceId, CPoint(-1, -1), -1);
    if (pEffect != nullptr)
        PostSpriteMessage(new CMessageAddEffect(pEffect, nSourceId, nTargetId));
}

}  // namespace

int32_t CGameEffect192::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr)
        return 1;
    if ((target.GetFlags() & kFlagMayCallFamiliar) == 0 || pGame->GetHasFamiliar() != 0) {
        const int32_t nText = (target.GetFlags() & kFlagMayCallFamiliar) == 0 ? kFamiliarTextNoRight
                                                                               : kFamiliarTextPresent;
        target.DisplaySpeech(-1, nText, kFamiliarSpeechColour, kFamiliarSpeechColour);
        SetDone(true);
        return 1;
    }
    const CObjectSpecifier who = target.GetAIType();
    const int8_t nLevel = target.GetActiveStats().GetMageLevel(who.GetClass());
    CString strName;
    pGame->TakeFamiliarResRef(uint8_t(nLevel < 0 ? 0 : nLevel), who.GetAlignment(), strName);
    const bool bExpansion = FamiliarExpansionOn();
    if (bExpansion)
        strName = FamiliarExpansionName(strName);
    CGameSprite* pFamiliar = BuildFamiliar(strName, *pArea);
    // Waits for a name that builds: tried again on the next pass.
    if (pFamiliar == nullptr)
        return 0;

    const CPoint cell = CAreaSearchMap::PixelToSearchCell(GetTargetPoint());
    CPoint open = cell;
    pArea->GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, pFamiliar->GetTerrainTable(),
                                               pFamiliar->GetPersonalSpace(), kFamiliarAnyDirection);
    const CPoint pt = CAreaSearchMap::CellCentre(open);
    SetTargetPoint(pt.x, pt.y);
    pFamiliar->AddToArea(pArea, pt, 0, SummonListKind(*pFamiliar));
    pFamiliar->SetDirection(uint16_t(RandomRange(kFamiliarDirections)));
    CResRef arrival;
    arrival = kFamiliarArrival;
    CVEFObject::CreateAt(arrival, pArea, pt, -1, CPoint(-1, -1), 0, false, -1);
    PostSpriteMessage(new CMessageCreateVisualEffect(arrival, pArea->GetResRef().GetResRefStr(), pt, pt.x, pt.y, 0,
                                                     target.GetId(), target.GetId()));

    // Half the familiar's hit points go to the caster, and come off again
    // with the familiar's death.
    const int32_t nHalf = pFamiliar->GetBaseStats().m_hitPoints / 2;
    const int32_t nCaster = target.GetId(), nId = pFamiliar->GetId();
    const CPoint& ptFamiliar = pFamiliar->GetPosition();
    SendFamiliarEffect(kFamiliarOpcodeMaxHitPoints, kFamiliarTimingLasting, uint32_t(nHalf), 0, target.GetPosition(), nCaster, nCaster);
    SendFamiliarEffect(kFamiliarOpcodePenalty, kFamiliarTimingKept, uint32_t(-nHalf), kFamiliarPenaltyDamage, ptFamiliar, nCaster, nId);
    SendFamiliarEffect(kFamiliarOpcodeBond, kFamiliarTimingLasting, 0, 0, ptFamiliar, nCaster, nId);
    SendFamiliarEffect(kFamiliarOpcodeLink, kFamiliarTimingKept, bExpansion ? kFamiliarLinkExpansion : 0, 0, ptFamiliar, nCaster, nId);
    SetDone(true);
    return 1;
}

int32_t CGameEffect195::ApplyEffect(CGameSprite& target)
{
    SetDone(false);
    if (target.IsAlive())
        return 1;
    SetDone(true);
    CVisGame* pGame = Game();
    CGameObject* pObject = nullptr;
    if (pGame == nullptr || CObjectTable::GetObject(pGame->GetProtagonistId(), pObject) != 0)
        return 1;
    auto* pProtagonist = dynamic_cast<CGameSprite*>(pObject);
    if (pProtagonist == nullptr)
        return 1;
    const int32_t nId = pProtagonist->GetId();
    PostSpriteMessage(new CMessageDisplayText(pProtagonist->GetNameStrRef(), kFamiliarTextLost, kFamiliarLossColour,
                                              kFamiliarLossColour, -1, nId, nId));
    const uint16_t nTiming = GetTimingMode();
    SendFamiliarEffect(kFamiliarOpcodeConstitution, nTiming, uint32_t(-1), 0, target.GetPosition(), target.GetId(), nId);
    SendFamiliarEffect(kFamiliarOpcodeMaxHitPoints, nTiming, GetParam1(), 0, target.GetPosition(), target.GetId(), nId);
    auto* pDamage = new CGameEffectDamage();
    pDamage->SetParam1(uint32_t(int32_t(target.GetBaseStats().m_maxHitPointsBase)));
    pDamage->SetParam2(kFamiliarPenaltyDamage);
    pDamage->SetSourceId(target.GetId(), nId);
    pProtagonist->AddEffect(pDamage, CGameSprite::kListTimed, 1, 1);
    if (int64_t(pProtagonist->GetBaseStats().m_hitPoints) + int32_t(GetParam1()) <= 0)
        pGame->StartGameOver();
    return 1;
}

namespace {

// The familiar's expansion form in its place: the same effects, found by
// the same script name; the old one leaves its area.
void SwapFamiliarForExpansion(CGameSprite& familiar, CGameArea& area)
{
    CString strName = familiar.GetResRef().GetResRefStr();
    if (strName.GetLength() > 0 && strName.GetAt(0) == '*')
        strName = CString("f") + strName.Mid(1);
    CGameSprite* pNew = BuildFamiliar(FamiliarExpansionName(strName), area);
    if (pNew == nullptr)
        return;
    pNew->AddToArea(&area, familiar.GetPosition(), 0, SummonListKind(*pNew));
    for (const CGameEffectList::CEntry& pEntry : familiar.GetTimedEffectList()) {
        if (CGameEffect* pCopy = pEntry->Copy())
            pNew->GetTimedEffectList().AddEffect(pCopy);
    }
    if (CVisGame* pGame = Game()) {
        CGameVariable variable;
        variable.SetName(familiar.GetScriptName());
        variable.m_nValue = pNew->GetId();
        pGame->GetSecondVariables().Add(variable);
    }
    familiar.RequestClearActions(1);
}

}  // namespace

int32_t CGameEffect196::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    if (FamiliarExpansionOn() && GetParam1() != kFamiliarLinkExpansion && !target.GetResRef().IsEmpty() && pArea != nullptr) {
        // Set first: the copies the new familiar is given carry it.
        SetParam1(kFamiliarLinkExpansion);
        SwapFamiliarForExpansion(target, *pArea);
    }
    const bool bAlive = target.IsAlive();
    if (CVisGame* pGame = Game())
        pGame->SetHasFamiliar(bAlive ? 1 : 0);
    SetDone(!bAlive);
    return 1;
}

void CGameEffect196::OnListLoaded(CGameSprite& owner)
{
    ApplyEffect(owner);
}
