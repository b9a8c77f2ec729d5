// Effects that leave something in the lists of the statistics being built,
// for other code to act on: contingencies and sequencers (spells waiting to
// be cast), their release, effect files applied on hits and immunities by
// comparison. Each pass fills the lists again while the effect lasts.

#include <cstdint>
#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "creature/Contingency.h"
#include "creature/GameSprite.h"
#include "effects/GameEffectClasses.h"
#include "app/Mesoth.h"
#include "creature/SpriteEffectPass.h"
#include "game/GameMode.h"
#include "game/GameRules.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/Res.h"
#include "screens/spells/ScreenWizSpell.h"
#include "script/ObjectPattern.h"
#include "script/Script.h"

namespace {

constexpr uint32_t kSpellParent = 1;
constexpr uint32_t kProtectedText = 32876;
constexpr uint8_t kProtectedAllegiance = 15;
constexpr uint32_t kContingencyIcon = 75, kSequencerIcon = 92;
constexpr uint16_t kOpcodeDisplayString = 139, kOpcodeVisual = 215;

bool PartyIsLost()
{
    const int32_t nMode = CurrentGameMode();
    return nMode == CGameMode::kModeGameOver || nMode == CGameMode::kModeHidden;
}

// The trigger a contingency waits on, by its second parameter: id, integer
// and the special case of its object (0 none).
struct CContingencyTrigger {
    uint16_t nId;
    int32_t nInt;
    uint8_t nSpecial;
    bool bEmptyObject;  // an empty specifier rather than none
};
constexpr CContingencyTrigger kTriggers[14] = {
    {0x0020, 0, 0, false},  {0x401C, 0, 12, false}, {0x402D, 50, 1, false}, {0x402D, 25, 1, false},
    {0x402D, 10, 1, false}, {0x4037, 32, 1, false}, {0x4037, 0x4000, 1, false}, {0x0002, 0, 0, false},
    {0x40B3, 4, 0, true},   {0x40B3, 10, 0, true},  {0, 0, 0, false},        {0x00CC, 0, 0, false},
    {0x004B, 0, 0, false},  {0x401F, 0, 0, false},
};
constexpr uint32_t kNoTrigger = 10, kTriggerBySpecial = 13;

CObjectSpecifier SpecialCase(uint8_t n)
{
    CObjectSpecifier object = CObjectSpecifier::EmptySpecifier();
    object.SetSpecialCase(0, n);
    return object;
}

CScriptTrigger ContingencyTrigger(uint32_t nKind, uint32_t nSpecialWord)
{
    if (nKind >= std::size(kTriggers) || nKind == kNoTrigger)
        return CScriptTrigger(0, 0);
    const CContingencyTrigger& t = kTriggers[nKind];
    const int32_t nInt = nKind == kTriggerBySpecial ? int32_t(nSpecialWord) : t.nInt;
    if (t.nSpecial != 0)
        return CScriptTrigger(t.nId, SpecialCase(t.nSpecial), nInt);
    if (t.bEmptyObject)
        return CScriptTrigger(t.nId, CObjectSpecifier::EmptySpecifier(), nInt);
    return CScriptTrigger(t.nId, nInt);
}

// The target of the stored spells by the first parameter; any other value
// leaves it empty.
CObjectSpecifier ContingencyTarget(uint32_t nKind)
{
    switch (nKind) {
    case 0: return SpecialCase(1);
    case 1: return SpecialCase(15);
    case 2: return SpecialCase(12);
    case 3: {
        CObjectSpecifier object = CObjectSpecifier::EmptySpecifier();
        for (int i = 0; i < 5; i++)
            object.SetSpecialCase(i, 0);
        return object;
    }
    default: return CObjectSpecifier::EmptySpecifier();
    }
}

CResRef Name(const char (&name)[8])
{
    return CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(name));
}

// The record's spells and its making effect.
CContingency StoredSpells(const CGameEffect& effect)
{
    CContingency record;
    const CEffectRecord& r = effect.GetRecord();
    record.m_spell1 = Name(r.m_resRef);
    record.m_spell2 = Name(r.m_resRef2);
    record.m_spell3 = Name(r.m_resRef3);
    record.m_effect.CopyRecordFrom(effect);
    return record;
}

// A stored spell made by a spell turns that spell away while it waits.
void ProtectFromSource(const CGameEffect& effect, CGameSprite& target)
{
    const CEffectRecord& r = effect.GetRecord();
    const CResRef source = Name(r.m_parentResRef);
    if (r.m_nParentResType != kSpellParent || source.IsEmpty())
        return;
    CResRefValue entry;
    entry.m_resRef = source;
    entry.m_nValue = target.GetAIType().GetEnemyAlly() <= kProtectedAllegiance ? kProtectedText : uint32_t(-1);
    target.GetDerivedStats().m_resRefs206.push_back(entry);
}

CGameEffect* Pattern(uint16_t nOpcode)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

CGameEffect* EffectFile(const CResRef& name)
{
    CResHelper<RES_TYPE_EFF> file;
    file.SetResRef(name);
    return file.CreateEffect();
}

}  // namespace

int32_t CGameEffect232::ApplyEffect(CGameSprite& target)
{
    CContingency record = StoredSpells(*this);
    record.m_condition = ContingencyTrigger(GetParam2(), GetRecord().m_nSpecial);
    record.m_target = ContingencyTarget(GetParam1());
    if (GetRecord().m_nParam3 != 0) {
        record.m_flags |= CContingency::kSingleUse;
        target.AddPortraitIcon(kContingencyIcon);
    }
    if (CVisGame* pGame = Game()) {
        int32_t nFirst = 0, nSecond = 0;
        record.m_nConditionValid =
            pGame->GetRules().IsContingencyCondition(nFirst, nSecond, uint16_t(GetParam2())) ? 1 : 0;
        record.m_nTargetValid = pGame->GetRules().IsContingencyTarget(nFirst, nSecond, uint16_t(GetParam1())) ? 1 : 0;
    }
    target.GetDerivedStats().m_contingencies.push_back(std::move(record));
    ProtectFromSource(*this, target);
    return 1;
}

int32_t CGameEffect256::ApplyEffect(CGameSprite& target)
{
    CContingency record = StoredSpells(*this);
    record.m_flags = GetRecord().m_nParam3;
    target.GetDerivedStats().m_sequencers.push_back(std::move(record));
    ProtectFromSource(*this, target);
    target.AddPortraitIcon(kSequencerIcon);
    return 1;
}

int32_t CGameEffect258::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CGameObject* pObject = nullptr;
    if (GetSecondObjectId() == -1 || CObjectTable::GetObject(GetSecondObjectId(), pObject) != 0 || pObject == nullptr)
        return 1;
    auto* pAimed = dynamic_cast<CGameAIObject*>(pObject);
    if (pAimed == nullptr)
        return 1;
    FireSequencerOnObject(target.GetTempStats().m_sequencers, target, GetResRef(), pAimed);
    return 1;
}

int32_t CGameEffect260::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    FireSequencerOnPoint(target.GetTempStats().m_sequencers, target, GetResRef(), GetTargetPoint());
    return 1;
}

int32_t CGameEffect248::ApplyEffect(CGameSprite& target)
{
    if (CGameEffect* pEffect = EffectFile(GetResRef()))
        target.GetDerivedStats().m_effects248.emplace_back(pEffect);
    return 1;
}

int32_t CGameEffect249::ApplyEffect(CGameSprite& target)
{
    if (CGameEffect* pEffect = EffectFile(GetResRef()))
        target.GetDerivedStats().m_effects249.emplace_back(pEffect);
    return 1;
}

int32_t CGameEffect267::ApplyEffect(CGameSprite& target)
{
    if (CGameEffect* pPattern = Pattern(kOpcodeDisplayString)) {
        pPattern->GetRecord().m_nParam1 = GetParam1();
        pPattern->m_bMatchParam1 = true;
        target.GetDerivedStats().m_effectImmunities.emplace_back(pPattern);
    }
    return 1;
}

int32_t CGameEffect296::ApplyEffect(CGameSprite& target)
{
    if (CGameEffect* pPattern = Pattern(kOpcodeVisual)) {
        memcpy(pPattern->GetRecord().m_resRef, GetRecord().m_resRef, sizeof GetRecord().m_resRef);
        pPattern->m_bMatchResRef = true;
        target.GetDerivedStats().m_effectImmunities.emplace_back(pPattern);
    }
    return 1;
}

namespace {

constexpr uint16_t kSelectionModeOf257 = 2;  // the spells are released on command

// Opens the wizard screen's selection for the stored spells of an effect,
// unless the party is lost; an open screen makes the effect wait a pass.
// The maximum level and the count come from the low bytes of the two
// parameters.
bool StartSpellSelection(CGameEffect& effect, CGameSprite& target, uint16_t nMode, const CResRef& name)
{
    if (PartyIsLost())
        return true;
    CScreenWizSpell* pScreen = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetWizSpellScreen() : nullptr;
    if (pScreen == nullptr)
        return true;
    if (g_pMesoth->GetActiveEngine() == pScreen) {
        target.SetStateMessagePending();
        return false;
    }
    CVisGame* pGame = Game();
    pScreen->SetPortraitSelection(pGame != nullptr ? pGame->GetPartySlot(target.GetId()) : -1);
    pScreen->StartEffectSpellSelection(uint8_t(effect.GetParam1()), uint8_t(effect.GetParam2()), nMode, name);
    return true;
}

}  // namespace

int32_t CGameEffect234::ApplyEffect(CGameSprite& target)
{
    const CEffectRecord& r = GetRecord();
    const CResRef name = r.m_nParentResType == kSpellParent ? Name(r.m_parentResRef) : CResRef();
    if (StartSpellSelection(*this, target, uint16_t(GetParam2() >> 16), name))
        SetDone(true);
    return 1;
}

int32_t CGameEffect257::ApplyEffect(CGameSprite& target)
{
    if (StartSpellSelection(*this, target, kSelectionModeOf257, Name(GetRecord().m_parentResRef)))
        SetDone(true);
    return 1;
}
