// Copies of a creature made beside it: a decoy image, a projected image the
// player runs in the model's stead, or a weaker duplicate. The copy is an
// ordinary creature of the area, held back by the effects it is given and
// sent away when the effect's time is over.

#include "effects/GameEffectClasses.h"

#include <cstdint>
#include <memory>

#include "area/GameArea.h"
#include "area/SearchMap.h"
#include "creature/GameSprite.h"
#include "creature/SpriteEffectPass.h"
#include "effects/SummonArrival.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "script/Script.h"

namespace {

constexpr uint16_t kOpcodeAttacks = 1, kOpcodeInvisible = 20, kOpcodeUnsummon = 68;
constexpr uint16_t kOpcodeDisableButton = 144, kOpcodeDisableSpellType = 145;
constexpr uint16_t kOpcodeLevelDown = 216, kOpcodeImageMaster = 237;
constexpr uint16_t kTimingLasting = 1, kTimingDelayed = 4;
constexpr uint32_t kCopyDecoy = 1, kCopyProjected = 2, kCopyDuplicate = 3;
constexpr uint8_t kGenderImage = 7;
constexpr uint8_t kAllegianceFriendTop = 15, kAllegianceEnemyBottom = 200;
constexpr uint8_t kAllegianceAlly = 4, kAllegianceEnemy = 255;
constexpr uint8_t kDecoyScriptAbove = 30;
constexpr uint32_t kRecordFlagPlayerMade = 0x800;
constexpr uint32_t kSchoolIllusion = 5;
constexpr int16_t kScriptLevelDecoy = 4;
constexpr int16_t kRemovedScriptLevels[] = {0, 1, 2, 4, 5, 6, 7};
constexpr int kScriptSlotDecoy = 3;   // level 4's slot
constexpr uint32_t kTicksPerSecond = 15;
constexpr int32_t kMostHitPoints = 32767;
constexpr int16_t kAnyDirection = -1;

// The copy's three specifiers, changed together and written back at once.
struct SCopyTypes {
    CObjectSpecifier live, first, second;

    explicit SCopyTypes(const CGameSprite& copy)
        : live(copy.GetAIType()), first(copy.GetStoredAIType()), second(copy.GetStoredAIType2())
    {
    }
    void SetGender(uint8_t n) { live.SetGender(n), first.SetGender(n), second.SetGender(n); }
    void SetEnemyAlly(uint8_t n) { live.SetEnemyAlly(n), first.SetEnemyAlly(n), second.SetEnemyAlly(n); }
    void WriteBack(CGameSprite& copy) const
    {
        copy.SetAITypeEx(live, false, false);
        copy.SetStoredAITypes(first, second);
    }
};

// The level-4 script's name with its eighth character made "M", or "M"
// added to a shorter name; none without a script.
CResRef DecoyScriptName(const CResRef& script)
{
    if (script.IsEmpty())
        return CResRef();
    CString name = script.GetResRefStr();
    if (name.GetLength() >= 8)
        name = name.Left(7);
    CResRef decoy;
    decoy = name + 'M';
    return decoy;
}

// Twice the hit points, held to what the record's 16 bits can keep.
int16_t DecoyHitPoints(int16_t nHitPoints)
{
    const int64_t n = int64_t(nHitPoints) * 100 / 50;
    return int16_t(n > kMostHitPoints ? kMostHitPoints : n < -kMostHitPoints ? -kMostHitPoints : n);
}

// Builds one effect the way every effect the copy is given is built; the
// caller sets its source.
CGameEffect* MakeCopyEffect(uint16_t nOpcode, uint16_t nTiming, uint32_t nDuration, uint32_t nParam1,
                            uint32_t nParam2)
{
    CItemEffectRecord record;
    InitItemEffect(record, nOpcode);
    record.m_nTiming = nTiming;
    record.m_nDuration = nDuration;
    record.m_nParam1 = nParam1;
    record.m_nParam2 = nParam2;
    return CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
}

class CCopyMaker {
public:
    CCopyMaker(CGameEffect& effect, CGameSprite& model, CGameSprite& copy, uint32_t nRemaining)
        : m_effect(effect), m_model(model), m_copy(copy), m_nRemaining(nRemaining)
    {
    }

    // Gives the copy an effect made by it, aimed at this effect's target
    // point; nSourceId -1 keeps the copy as its source. The copy owns the
    // effect from then on (it may merge or drop it at once).
    void Give(uint16_t nOpcode, uint16_t nTiming, uint32_t nDuration, uint32_t nParam1, uint32_t nParam2,
              int32_t nSourceId = -1, uint32_t nParam3 = 0)
    {
        CGameEffect* pEffect = MakeCopyEffect(nOpcode, nTiming, nDuration, nParam1, nParam2);
        if (pEffect == nullptr)
            return;
        pEffect->GetRecord().m_nParam3 = nParam3;
        pEffect->SetSourcePoint(m_copy.GetPosition());
        pEffect->SetSourceId(nSourceId == -1 ? m_copy.GetId() : nSourceId, -1);
        pEffect->SetTargetPoint(m_effect.GetTargetPoint().x, m_effect.GetTargetPoint().y);
        m_copy.AddEffect(pEffect, CGameSprite::kListTimed, 1, 1);
    }

    uint32_t PartyIndex() const
    {
        CVisGame* pGame = Game();
        return uint32_t(int32_t(pGame != nullptr ? pGame->GetPartyOrderIndex(m_model.GetId()) : -1));
    }

    // The copy's side from the model's: a party side makes it an ally
    // counted among the game's creatures, a hostile one an enemy.
    void TakeSide(SCopyTypes& types) const
    {
        types.WriteBack(m_copy);
        const uint8_t nSide = m_model.GetAIType().GetEnemyAlly();
        if (nSide <= kAllegianceFriendTop) {
            if (CVisGame* pGame = Game())
                pGame->AddGlobalCreature(m_copy.GetId());
            types.SetEnemyAlly(kAllegianceAlly);
            types.WriteBack(m_copy);
        } else if (nSide >= kAllegianceEnemyBottom) {
            types.SetEnemyAlly(kAllegianceEnemy);
            types.WriteBack(m_copy);
        }
    }

    // The decoy: twice the hit points, no attacks, spells or most buttons,
    // and the model turned invisible.
    void MakeDecoy(SCopyTypes& types, const CResRef& decoyScript)
    {
        types.SetGender(kGenderImage);
        Give(kOpcodeImageMaster, kTimingLasting, 0, PartyIndex(), kCopyDecoy);
        Give(kOpcodeAttacks, kTimingLasting, m_nRemaining, 0, 1);
        for (uint32_t nType : {0u, 1u, 2u})
            Give(kOpcodeDisableSpellType, kTimingLasting, 0, 0, nType);
        for (uint32_t nButton : {8u, 9u, 11u, 12u, 13u})
            Give(kOpcodeDisableButton, kTimingLasting, 0, 0, nButton);
        if (m_model.GetAIType().GetEnemyAlly() > kDecoyScriptAbove)
            m_copy.SetScript(kScriptLevelDecoy, new CScript(decoyScript));
        TakeSide(types);
        // Written after the effects above, whose passes hold the hit
        // points to the maximum.
        CCreatureFileHeader& base = m_copy.GetBaseStats();
        base.m_hitPoints = DecoyHitPoints(base.m_hitPoints);
    }

    void HideModel()
    {
        CGameEffect* pHide = MakeCopyEffect(kOpcodeInvisible, m_effect.GetTimingMode(), m_effect.GetDuration(), 0, 0);
        if (pHide == nullptr)
            return;
        pHide->GetRecord().m_nSchool = kSchoolIllusion;
        pHide->SetSourcePoint(m_copy.GetPosition());
        pHide->SetSourceId(m_copy.GetId(), -1);
        pHide->SetTargetPoint(m_effect.GetTargetPoint().x, m_effect.GetTargetPoint().y);
        m_model.AddEffect(pHide, CGameSprite::kListTimed, 1, 1);
    }

    void MakeProjected(SCopyTypes& types)
    {
        Give(kOpcodeAttacks, kTimingLasting, m_nRemaining, 0, 1);
        Give(kOpcodeImageMaster, kTimingLasting, 0, PartyIndex(), kCopyProjected, m_model.GetId(),
             uint32_t(int32_t(m_model.GetBaseStats().m_hitPoints)));
        types.SetGender(kGenderImage);
        TakeSide(types);
    }

    void MakeDuplicate(SCopyTypes& types)
    {
        const int8_t nLevel = m_model.GetTempStats().GetAverageLevel(m_model.GetAIType().GetClass());
        Give(kOpcodeLevelDown, kTimingLasting, 0, uint32_t(uint8_t(nLevel)) / 2, 0, m_model.GetId());
        Give(kOpcodeImageMaster, kTimingLasting, 0, PartyIndex(), kCopyDuplicate, m_model.GetId());
        TakeSide(types);
    }

private:
    CGameEffect& m_effect;
    CGameSprite& m_model;
    CGameSprite& m_copy;
    uint32_t m_nRemaining;
};

// The copy placed at the open cell nearest the model, in the list its
// animation and state give, as the model's servant.
void PlaceCopy(CGameSprite& model, CGameSprite& copy, CGameArea& area)
{
    const CPoint cell = CAreaSearchMap::PixelToSearchCell(model.GetPosition());
    CPoint open = cell;
    area.GetSearchMap().FindNearestOpenPoint(open, cell.x, cell.y, model.GetVisibleTerrainTable(),
                                             model.GetPersonalSpace(), kAnyDirection);
    const CPoint pt(open.x * CAreaSearchMap::kCellWidth, open.y * CAreaSearchMap::kCellHeight);
    copy.SetMasterId(model.GetId());
    copy.AddToArea(&area, pt, 0, SummonListKind(copy));
}

}  // namespace

int32_t CGameEffect236::ApplyEffect(CGameSprite& target)
{
    CGameArea* pArea = target.GetArea();
    if (pArea == nullptr)
        return 1;
    // A saved effect keeps the flag cleared: loading never copies again.
    if (GetRecord().m_nFirstApply == 0) {
        SetDone(true);
        return 1;
    }
    GetRecord().m_nFirstApply = 0;
    SetDone(true);
    std::unique_ptr<CGameSprite> pBuilt(target.Clone(true, false));
    if (pBuilt == nullptr)
        return 1;
    CGameObject* pFound = nullptr;
    if (CObjectTable::GetObject(pBuilt->GetId(), pFound) != 0 || pFound != pBuilt.get())
        return 1;
    CGameSprite* pCopy = pArea->AdoptActor(pBuilt.release());
    if (pCopy == nullptr)
        return 1;
    CGameSprite& copy = *pCopy;
    copy.SetScriptName(CString("COPY"));
    SCopyTypes types(copy);
    const uint32_t nEnd = GetDuration();
    const uint32_t nNow = WorldTime();
    const uint32_t nRemaining = nEnd > nNow ? (nEnd - nNow) / kTicksPerSecond : 0;
    CCopyMaker maker(*this, target, copy, nRemaining);
    maker.Give(kOpcodeUnsummon, kTimingDelayed, nRemaining, 1, 0);

    const CResRef decoyScript = DecoyScriptName(copy.GetScriptResRef(kScriptSlotDecoy));
    for (int16_t nLevel : kRemovedScriptLevels)
        copy.SetScript(nLevel, nullptr);
    copy.SetDialog(CResRef());
    copy.SetInteractionDialog(CResRef());
    CCreatureFileHeader& base = copy.GetBaseStats();
    base.m_xpValue = 0;
    base.m_flags &= ~kRecordFlagPlayerMade;

    const char* pszSpell = nullptr;
    switch (GetParam2()) {
    case kCopyDecoy: maker.MakeDecoy(types, decoyScript), pszSpell = "MISLEAD"; break;
    case kCopyProjected: maker.MakeProjected(types), pszSpell = "PROJIMAG"; break;
    case kCopyDuplicate: maker.MakeDuplicate(types), pszSpell = "SIMULACR"; break;
    default: break;
    }
    PlaceCopy(target, copy, *pArea);
    // The copy casts once it stands in the area, where its spell can land.
    if (pszSpell != nullptr) {
        CResRef spell;
        spell = pszSpell;
        copy.CastSpell(spell, &copy, false, -1, nullptr, false, false);
    }
    if (GetParam2() == kCopyDecoy)
        maker.HideModel();
    return 1;
}
