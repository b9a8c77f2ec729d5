// Effects that act on the world around the creature more than on its
// statistics: movies, blood, spells learnt and lost, a choice of spells on
// the action bar, sounds, moves to an area or a random point, the reveal of
// magic and the stop of time.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>

#include "app/OstrelMesoth.h"
#include "area/GameArea.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "creature/SpriteEffectPass.h"
#include "effects/GameEffectClasses.h"
#include "effects/GameEffectList.h"
#include "foundation/Numeric.h"
#include "game/GameRules.h"
#include "game/TimerWorld.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "resource/2DArray.h"
#include "resource/Res.h"
#include "screens/world/ScreenWorld.h"
#include "script/SpellRelease.h"
#include "ui/GameButtonArray.h"

namespace {

constexpr int32_t kMovieType = 1023;
constexpr int32_t kSpellType = 1006;
constexpr uint8_t kBloodExtraTicks = 128;
constexpr int kRandomMoveTries = 5;
constexpr uint32_t kDispellable = 1;
constexpr uint32_t kRevealColour = 0xFF00, kRevealPulse = 0x1E0000;
const char* const kRevealSound = "EFF_M35A";

// Blood or impact kind and size by the second parameter (1..9); kind -1
// shows nothing.
struct CBloodVisual {
    int8_t nKind;
    uint8_t nSize;
};
constexpr CBloodVisual kBloodVisuals[10] = {{-1, 0}, {0, 5}, {0, 4}, {0, 3}, {1, 0},
                                            {1, 0},  {1, 0}, {2, 0}, {2, 1}, {2, 2}};

bool HasDispellable(const CGameEffectList& list)
{
    for (const auto& pEffect : list)
        if ((pEffect->GetRecord().m_nFlags & kDispellable) != 0)
            return true;
    return false;
}

// One coordinate of the random move: the draw over 2 x P1 in 64 bits
// (RandomRange's arithmetic, one draw), less P1, kept within 32 bits.
int32_t RandomNear(int32_t nBase, uint32_t nSpread)
{
    const int64_t nRange = 2 * int64_t(nSpread);
    const int64_t nDraw = (int64_t(NextRandom() & 0x7fff) * nRange) >> 15;
    const int64_t v = int64_t(nBase) + nDraw - int64_t(nSpread);
    return int32_t(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The spell choice: the number of a known wizard spell's button, and the
// two spells never offered from the book.
constexpr uint16_t kKnownSpellChoice = 3;
const char* const kNeverChosen[] = {"SPWI124", "SpWi110"};
constexpr int kWizardLevels = 9;
constexpr uint32_t kAbilityTargetCount = 0x0D;

// The button of a spell's ability for the creature's casting level, under
// the number given; false when the spell reaches no ability at that level.
bool ChoiceButton(const CGameSprite& target, const CResRef& spell, uint16_t nNumber, CButtonData& button)
{
    const CSpellLink link(spell);
    const int32_t nLevel = std::max<int32_t>(1, target.GetCasterLevel(link, false));
    const uint8_t* pAbility = link.GetAbility(spell_release::ChooseAbility(link, nLevel));
    if (pAbility == nullptr)
        return false;
    button.m_icon.SetResRef(pAbility + CGameSprite::kAbilityIcon);
    button.m_nName = link.GetGenericName();
    button.m_abilityId.m_nKind = nNumber;
    button.m_abilityId.m_resRef = spell;
    button.m_abilityId.m_nTargetKind = pAbility[CGameSprite::kAbilityTargetKind];
    button.m_abilityId.m_nTargetCount = pAbility[kAbilityTargetCount];
    button.m_nCount = 1;
    return true;
}

// The rows of a table: the spell in the first column, its button's number
// in the second.
void AddTableChoices(const CGameSprite& target, const CResRef& table, CButtonList& list)
{
    C2DArray rows{C2DArray::CScratch{}};
    rows.Load(table);
    for (int16_t r = 0; r < rows.GetHeight(); r++) {
        CString strSpell = rows.GetAt(CPoint(0, r));
        strSpell.MakeUpper();
        CResRef spell;
        spell = strSpell;
        const uint16_t nNumber = uint16_t(strtol(static_cast<const char*>(rows.GetAt(CPoint(1, r))), nullptr, 10));
        CButtonData button;
        if (ChoiceButton(target, spell, nNumber, button))
            list.push_back(button);
    }
}

// Every known wizard spell but the two never offered.
void AddKnownChoices(CGameSprite& target, CButtonList& list)
{
    for (int nLevel = 0; nLevel < kWizardLevels; nLevel++)
        for (int n = 0; const CKnownSpell* pKnown = target.GetKnownSpellMage(nLevel, n); n++) {
            CResRef spell;
            spell.CopyResRef(reinterpret_cast<const uint8_t*>(pKnown->m_resRef));
            if (spell == kNeverChosen[0] || spell == kNeverChosen[1])
                continue;
            CButtonData button;
            if (ChoiceButton(target, spell, kKnownSpellChoice, button))
                list.push_back(button);
        }
}

}  // namespace

int32_t CGameEffect214::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CButtonList list;
    if (GetParam2() == 0) {
        if (GetResRef().IsEmpty())
            return 1;
        AddTableChoices(target, GetResRef(), list);
    } else {
        CDerivedStats& stats = target.GetDerivedStats();
        stats.m_stat154 += uint32_t(std::max<int32_t>(1, stats.GetArcaneCasterLevel(target.GetAIType().GetClass())));
        AddKnownChoices(target, list);
    }
    target.SetEffectAbilityButtons(list);
    if (CVisGame* pGame = Game())
        pGame->GetButtonArray().SetState(CGameButtonArray::kStateSpecialList);
    return 1;
}

int32_t CGameEffectPlayMovie::ApplyEffect(CGameSprite& target)
{
    (void)target;
    SetDone(true);
    const CResRef movie = GetResRef();
    const CString strMovie = movie.GetResRefStr();
    if (!ResourceExists(movie, kMovieType)) {
        CVisGame* pGame = Game();
        if (pGame == nullptr)
            return 1;
        const C2DArray& table = pGame->GetRules().GetMovieSoundTable();
        if (table.GetAt(CString("OVERRIDE"), strMovie) == table.GetDefault())
            return 1;
    }
    if (g_pOstrelMesoth != nullptr)
        if (CScreenWorld* pWorld = g_pOstrelMesoth->GetWorldScreen())
            pWorld->PlayNamedMovie(movie, 0, 1);
    return 1;
}

int32_t CGameEffect170::ApplyEffect(CGameSprite& target)
{
    const uint32_t nKind = GetParam2();
    if (nKind < std::size(kBloodVisuals) && kBloodVisuals[nKind].nKind >= 0)
        target.PlayBloodEffect(uint8_t(kBloodVisuals[nKind].nKind), kBloodVisuals[nKind].nSize, kBloodExtraTicks);
    return 1;
}

int32_t CGameEffect171::ApplyEffect(CGameSprite& target)
{
    if (ResourceExists(GetResRef(), kSpellType))
        target.AddSpell(GetResRef(), false);
    SetDone(true);
    return 1;
}

int32_t CGameEffect172::ApplyEffect(CGameSprite& target)
{
    target.RemoveSpell(GetResRef());
    SetDone(true);
    return 1;
}

int32_t CGameEffect174::ApplyEffect(CGameSprite& target)
{
    const CString strSound = GetResRef().GetResRefStr();
    PlaySoundAtTarget(static_cast<const char*>(strSound), target);
    SetDone(true);
    return 1;
}

int32_t CGameEffect186::ApplyEffect(CGameSprite& target)
{
    const CResRef area = GetResRef();
    target.MoveToAreaPoint(area.GetResRefStr(), GetSourcePoint(), uint8_t(GetParam2()), int16_t(GetParam1()), 0,
                           GetTargetPoint());
    // The move may take passes (a transit, a load); ask until it has.
    const CGameArea* pArea = target.GetArea();
    if (pArea != nullptr && pArea->GetResRef() == area)
        SetDone(true);
    return 1;
}

int32_t CGameEffect222::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CGameArea* pArea = target.GetArea();
    CVisGame* pGame = Game();
    const bool bParty = pGame != nullptr && pGame->GetPartySlot(target.GetId()) >= 0;
    const CPoint base = GetTargetPoint();
    for (int nTry = 0; nTry < kRandomMoveTries; nTry++) {
        const CPoint pt(RandomNear(base.x, GetParam1()), RandomNear(base.y, GetParam1()));
        if (bParty && (pArea == nullptr || !pArea->HasLineOfSightForSize(target.GetPosition(), pt,
                                                                          target.GetTerrainTable(),
                                                                          target.GetPersonalSpace(), 0)))
            continue;
        target.JumpToPoint(pt.x, pt.y, 1, 0, 0);
        return 1;
    }
    return 1;
}

int32_t CGameEffect225::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    if (!HasDispellable(target.GetTimedEffectList()) && !HasDispellable(target.GetEquippedEffectList()))
        return 1;
    CItemEffectRecord record;
    InitItemEffect(record, 50);
    record.m_nParam1 = kRevealColour;
    record.m_nParam2 = kRevealPulse;
    CGameEffect* pPulse = CGameEffect::DecodeEffect(record, target.GetPosition(), target.GetId(), GetTargetPoint(), -1);
    if (pPulse != nullptr)
        target.AddEffect(pPulse, 1, 0, 1);
    CResRef sound;
    sound = kRevealSound;
    PostSpriteMessage(new CMessagePlaySound(sound, 0, target.GetId(), target.GetId()));
    return 1;
}

int32_t CGameEffect231::ApplyEffect(CGameSprite& target)
{
    SetDone(true);
    CVisGame* pGame = Game();
    if (pGame == nullptr)
        return 1;
    // Signed and in 64 bits: an effect past its end, or one whose
    // duration is no end time at all, must not halt for years of ticks.
    const int64_t nLeft = int64_t(GetDuration()) - int64_t(pGame->GetWorldTimer().GetGameTime());
    if (nLeft > 0)
        PostSpriteMessage(new CMessageHaltWorld(uint32_t(nLeft), target.GetId(), target.GetId()));
    return 1;
}
