// A creature that gives way to another: the old one leaves or dies as the
// second parameter and the gore option say, and the new one stands where
// it stood, found by its script name in the area.

#include "effects/GameEffectClasses.h"

#include <cstdint>
#include <memory>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/CreatureResource.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/SummonArrival.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "resource/Res.h"
#include "script/Script.h"

namespace {

constexpr int32_t kReplaceCreatureType = 1009;
constexpr uint16_t kReplaceActionLeaveParty = 21;
constexpr uint32_t kReplaceDeathPlain = 4, kReplaceDeathGore = 8;
constexpr uint32_t kReplaceAsItDies = 1, kReplaceTornApart = 2;

// What becomes of the creature that gives way.
struct CReplacedGoing {
    bool bLeaveParty = false;
    bool bRemove = false;
    uint32_t nDeath = 0;       // the death's kind; 0 none
    uint32_t nDeathParam1 = 0;
};

CReplacedGoing HowTheReplacedGoes(bool bPartyMember, uint32_t nHow, bool bGore)
{
    CReplacedGoing going;
    if (nHow == 0 || !bGore) {
        going.bLeaveParty = bPartyMember;
        going.bRemove = true;
        // Outside the party a replacement without gore still dies first.
        if (!bPartyMember && nHow != 0)
            going.nDeath = kReplaceDeathPlain, going.nDeathParam1 = 1;
        return going;
    }
    if (nHow == kReplaceAsItDies) {
        going.nDeath = kReplaceDeathGore;
        going.nDeathParam1 = bPartyMember ? 0 : 1;
    } else if (nHow == kReplaceTornApart) {
        going.bLeaveParty = bPartyMember;
        going.nDeath = bPartyMember ? kReplaceDeathGore : kReplaceDeathPlain;
        going.nDeathParam1 = 1;
    }
    return going;
}

void ReplacedLeavesParty(CGameSprite& target)
{
    if (target.IsLocallyControlled()) {
        target.LeaveParty();
        return;
    }
    PostSpriteMessage(new CMessageInsertAction(CScriptAction(kReplaceActionLeaveParty, CObjectSpecifier(), 0, 0, 0),
                                               target.GetId(), target.GetId()));
}

}  // namespace

int32_t CGameEffectReplaceSelf::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    if (pArea == nullptr || pGame == nullptr)
        return 1;
    const CResRef resRef = GetResRef();
    if (!ResourceExists(resRef, kReplaceCreatureType)) {
        SetDone(true);
        return 1;
    }
    const bool bPartyMember = pGame->GetPartySlot(target.GetId()) != -1;
    const CReplacedGoing going = HowTheReplacedGoes(bPartyMember, GetParam2(), pGame->GetOptions().m_gore != 0);
    if (going.bLeaveParty)
        ReplacedLeavesParty(target);
    if (going.bRemove)
        target.RequestClearActions(1);
    if (going.nDeath != 0) {
        auto* pDeath = new CGameEffectDeath();
        pDeath->SetParam1(going.nDeathParam1);
        pDeath->SetParam2(going.nDeath);
        pDeath->SetSourcePoint(GetSourcePoint());
        pDeath->SetSourceId(GetSourceId(), GetSecondObjectId());
        target.AddEffect(pDeath, CGameSprite::kListTimed, 1, 1);
    }

    const CString strName = resRef.GetResRefStr();
    std::unique_ptr<CGameSprite> pBuilt(BuildCreatureFromResource(strName));
    CGameObject* pFound = nullptr;
    if (pBuilt == nullptr || CObjectTable::GetObject(pBuilt->GetId(), pFound) != 0 || pFound != pBuilt.get())
        return 1;
    CGameSprite* pNew = pArea->AdoptActor(pBuilt.release());
    if (pNew == nullptr)
        return 1;
    pNew->SetResRef(strName);
    pNew->AddToArea(pArea, target.GetPosition(), 0, SummonListKind(*pNew));
    pArea->AddNamedObject(pNew->GetScriptName(), pNew->GetId());
    SetDone(true);
    return 1;
}
