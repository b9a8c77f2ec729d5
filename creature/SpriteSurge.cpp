// The wild casting surge: rolls on the outcome table, each roll showing its
// line and a harmless visual and casting what the outcome asks for.

#include <cstdlib>
#include <iterator>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/AreaWeather.h"
#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "creature/GameSprite.h"
#include "creature/SpellLink.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "foundation/Numeric.h"
#include "foundation/Saturate.h"
#include "game/GameRules.h"
#include "game/GameServices.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "messages/GameMessages.h"
#include "projectile/VEFObject.h"
#include "resource/2DArray.h"
#include "screens/world/ScreenWorld.h"
#include "script/ObjectPattern.h"
#include "script/SpellRelease.h"

namespace {

constexpr uint16_t kSurgeOpcodeLevelFlag = 280;
constexpr int16_t kSurgeStatRollBonus = 154;
constexpr uint32_t kSurgeWildMageKit = 0x80000000;
constexpr uint16_t kSurgeFeedback = 52260;
constexpr int32_t kSurgeTextNoWeather = 31740;
constexpr int32_t kSurgeTextGaze = 31725;
constexpr int32_t kSurgeTextSessionBlank = 31749;
constexpr uint16_t kSurgeVisualOpcode = 215;
constexpr int32_t kSurgeVisualHeight = 32;
constexpr const char* kSurgeEndVisual = "SPFLESHS";
constexpr const char* kSurgeGazeSpell = "SPWM109";
constexpr uint16_t kSurgeProof[] = {192, 32, 234, 232, 257, 256, 214};

// The harmless visuals a roll draws from; any index outside plays the
// first of the repeated ones.
constexpr const char* kSurgeVisuals[] = {
    "amcall",   "anfire",   "ICMAGICH", "callligh", "deathWRD", "enttest1", "firecold", "firenc01", "icarmor",
    "ICBLESAI", "ICCLKFR",  "icclkfr2", "ICCSWOUI", "ICFIRSDI", "ICFRACTI", "ICGLYPTI", "icinhit",  "icintrav",
    "ICMAGICH", "ICPRAYI",  "ICRAISEI", "icrmpar2", "ICRMPARI", "icspain",  "ICSTRENI", "ICWRATI",  "magres",
    "magres2",  "magres3",  "magres4",  "MINORGLB", "POISON",   "ICMAGICH", "PROJEND",  "shacid",   "shacid2",
    "spabjura", "spaltera", "spanisum", "SPARM2",   "SPARMOUR", "spattck1", "spattck2", "spbehbla", "ICMAGICH",
    "spbehray", "ICMAGICH", "ICMAGICH", "spboltgl", "spchlgt1", "spchlgt2", "spchlgt3", "spcloud1", "SPCLOUD2",
    "SPCLOUD3", "SPCOMEND", "SPCOMSTT", "SPCONFUS", "SPCONTIN", "SPCRTWPN", "Spdeath3", "spdimndr", "Spdispm2",
    "SPDISPMA", "spdivina", "spdusty2", "spelemnd", "spentang", "spfdawn",  "SPFEARE2", "SPFEAREF", "Spfinger",
    "spfirepi", "SPFIRESA", "Spfiresb", "SPFIRESR", "SPFIREST", "spfirsd2", "spflames", "spflasnc", "spflast2",
    "SpFlayer", "spflblad", "Spflesh2", "spfleshs", "spflmbld", "SPFLSRIN", "SPGFLSH1", "SPGREORB", "SPH1HI01",
    "sphanda2", "sphandat", "SPHealin", "SPHlHI02", "SPHLYBLS", "SPHOLY",   "SPHOLYMT", "spillus",  "spmagglo",
    "ICMAGICH", "ICMAGICH", "SPMETSW2", "spmetswa", "SPMINDAT", "spmonsum", "spnecro1", "SPNWCHRM", "SPPLANAR",
    "SPPOLYMP", "SPPORTAL", "SPPOWRRD", "SPPOWWRD", "SPproimg", "SPPROTEC", "SPRAISED", "sprmcurs", "SPROTECT",
    "spsarmor", "Spsdimpa", "spstones", "SPSTRENH", "spsturni", "spsumgte", "SPSUNRAY", "ICMAGICH", "ICMAGICH",
    "SPTRAPBB", "sptrusee", "spturni2", "SPUNHOLY", "SPWM104",  "spwood",   "spwrdfld", "TRGOOYAA", "TRGOOYBB",
    "TRSPEART", "TRVENTAA", "TRVENTBB", "WONDER",
};
constexpr int32_t kSurgeVisualCount = int32_t(std::size(kSurgeVisuals));
static_assert(kSurgeVisualCount == 139);

// Where the roll's surge spell comes from and goes.
enum class ESurgeSpell : uint8_t {
    None,
    TableAtCaster,
    TableAtTarget,
    TableAtRandom,  // at the target; a random creature when there is no target object
    OwnAtCaster,    // the spell being cast
    OwnAtTarget,
    SameLevel,      // a random spell of the same type and level, at the target
};

// What else the outcome does.
enum ESurgeFlag : uint16_t {
    kSurgeCastOwn = 0x001,        // the spell being cast is cast as well
    kSurgeNoVisual = 0x002,
    kSurgeNoTableText = 0x004,
    kSurgeHitsEveryone = 0x008,
    kSurgeSelfRides = 0x010,
    kSurgeOwnAtCaster = 0x020,    // the spell being cast goes at the caster
    kSurgeOwnAtRandom = 0x040,    // ... at a random object of the hearing range
    kSurgeNeedsRandom = 0x080,    // the random-target step runs
    kSurgeRest = 0x100,
    kSurgeExplore = 0x200,
    kSurgeEmpty = 0x400,          // effects delivered 0
    kSurgeWeather = 0x800,        // rain or snow outdoors; else two more rolls
    kSurgeGaze = 0x1000,          // everyone looks at a point that is struck
    kSurgeSessionSplit = 0x2000,  // a session casts the spell empty instead
};

struct CSurgeOutcome {
    ESurgeSpell spell;
    uint16_t flags;
    uint16_t projectile;   // 0: the ability's own
    int8_t saveAdjust;
    int16_t levelPercent;  // 0: unchanged
    int8_t extraRolls;
};

// The outcomes, by the index the roll ranges below name.
constexpr CSurgeOutcome kSurgeOutcomes[] = {
    /* 0 */ {ESurgeSpell::None, kSurgeCastOwn, 0, 0, 0, 0},
    /* 1 */ {ESurgeSpell::TableAtCaster, 0, 0, 0, 0, 0},
    /* 2 */ {ESurgeSpell::TableAtCaster, kSurgeNoVisual, 0, 0, 0, 0},
    /* 3 */ {ESurgeSpell::TableAtCaster, kSurgeSelfRides, 0, 0, 0, 0},
    /* 4 */ {ESurgeSpell::TableAtTarget, 0, 0, 0, 0, 0},
    /* 5 */ {ESurgeSpell::TableAtTarget, kSurgeNoVisual, 0, 0, 0, 0},
    /* 6 */ {ESurgeSpell::TableAtTarget, kSurgeHitsEveryone, 0, 0, 0, 0},
    /* 7 */ {ESurgeSpell::TableAtRandom, kSurgeNeedsRandom, 0, 0, 0, 0},
    /* 8 */ {ESurgeSpell::TableAtRandom, kSurgeNeedsRandom | kSurgeNoVisual, 0, 0, 0, 0},
    /* 9 */ {ESurgeSpell::TableAtRandom, kSurgeNeedsRandom | kSurgeHitsEveryone, 0, 0, 0, 0},
    /* 10 */ {ESurgeSpell::TableAtTarget, kSurgeExplore, 0, 0, 0, 0},
    /* 11 */ {ESurgeSpell::TableAtTarget, kSurgeCastOwn, 0, 0, 0, 0},
    /* 12 */ {ESurgeSpell::None, kSurgeCastOwn, 0, -50, 0, 0},
    /* 13 */ {ESurgeSpell::None, kSurgeCastOwn, 0, 4, 0, 0},
    /* 14 */ {ESurgeSpell::None, kSurgeCastOwn, 0, 0, 200, 0},
    /* 15 */ {ESurgeSpell::None, kSurgeCastOwn | kSurgeSelfRides, 155, 0, 0, 0},
    /* 16 */ {ESurgeSpell::None, kSurgeCastOwn | kSurgeSelfRides | kSurgeOwnAtCaster, 155, 0, 0, 0},
    /* 17 */ {ESurgeSpell::None, kSurgeCastOwn | kSurgeEmpty | kSurgeNoVisual, 0, 0, 0, 0},
    /* 18 */ {ESurgeSpell::None, kSurgeCastOwn | kSurgeNeedsRandom | kSurgeHitsEveryone | kSurgeSelfRides, 24, 0, 0, 0},
    /* 19 */ {ESurgeSpell::None, kSurgeCastOwn | kSurgeOwnAtRandom | kSurgeHitsEveryone | kSurgeSelfRides, 0, 0, 0, 0},
    /* 20 */ {ESurgeSpell::OwnAtCaster, kSurgeCastOwn | kSurgeHitsEveryone | kSurgeNoVisual, 0, 0, 0, 0},
    /* 21 */ {ESurgeSpell::OwnAtCaster, kSurgeHitsEveryone, 0, 0, 0, 0},
    /* 22 */ {ESurgeSpell::OwnAtTarget, kSurgeCastOwn, 0, 0, 0, 0},
    /* 23 */ {ESurgeSpell::SameLevel, kSurgeHitsEveryone | kSurgeSelfRides, 0, 0, 0, 0},
    /* 24 */ {ESurgeSpell::None, kSurgeNoVisual, 0, 0, 0, 2},
    /* 25 */ {ESurgeSpell::None, 0, 0, 0, 0, 4},
    /* 26 */ {ESurgeSpell::None, kSurgeRest, 0, 0, 0, 0},
    /* 27 */ {ESurgeSpell::None, kSurgeCastOwn | kSurgeRest, 0, 0, 0, 0},
    /* 28 */ {ESurgeSpell::None, kSurgeWeather, 0, 0, 0, 0},
    /* 29 */ {ESurgeSpell::None, kSurgeGaze, 0, 0, 0, 0},
    /* 30 */ {ESurgeSpell::TableAtTarget, kSurgeSessionSplit, 0, 0, 0, 0},
};

// Rolls lo..hi take outcome n; any roll not listed casts the spell as it is.
struct CSurgeRange {
    uint8_t lo, hi, outcome;
};
constexpr CSurgeRange kSurgeRanges[] = {
    {1, 5, 1},    {6, 6, 16},   {7, 8, 1},    {9, 9, 29},   {10, 11, 2},  {12, 12, 4},  {13, 13, 7},
    {14, 17, 1},  {18, 18, 7},  {19, 19, 2},  {20, 20, 1},  {21, 21, 20}, {22, 22, 1},  {23, 23, 4},
    {24, 24, 24}, {25, 25, 10}, {26, 26, 8},  {27, 28, 1},  {29, 30, 4},  {31, 31, 21}, {32, 32, 1},
    {33, 33, 5},  {34, 34, 30}, {35, 35, 17}, {36, 38, 1},  {39, 39, 18}, {40, 43, 1},  {44, 45, 4},
    {46, 46, 24}, {47, 47, 1},  {48, 48, 19}, {49, 49, 26}, {50, 50, 4},  {51, 51, 28}, {52, 52, 11},
    {53, 53, 7},  {54, 54, 4},  {55, 55, 11}, {56, 56, 0},  {57, 57, 4},  {58, 58, 0},  {59, 59, 4},
    {60, 60, 12}, {61, 62, 4},  {63, 63, 25}, {64, 64, 4},  {65, 65, 23}, {66, 67, 7},  {68, 68, 9},
    {69, 69, 7},  {70, 70, 1},  {71, 71, 5},  {72, 72, 9},  {73, 73, 27}, {74, 74, 3},  {75, 75, 7},
    {76, 76, 5},  {77, 82, 7},  {83, 84, 6},  {85, 86, 7},  {87, 87, 4},  {88, 88, 8},  {89, 89, 7},
    {90, 90, 15}, {91, 91, 7},  {92, 92, 1},  {93, 95, 7},  {96, 96, 22}, {97, 97, 13}, {98, 98, 4},
    {99, 99, 14},
};

CResRef SurgeName(const CString& str)
{
    CResRef name;
    name = str;
    return name;
}

CSurgeOutcome SurgeOutcomeOf(int32_t nRoll)
{
    for (const CSurgeRange& range : kSurgeRanges)
        if (nRoll >= range.lo && nRoll <= range.hi)
            return kSurgeOutcomes[range.outcome];
    return kSurgeOutcomes[0];
}

// Rows 9 and 34 differ in a session of several players.
bool SurgeInSession()
{
    return IsSessionOpen();
}

}  // namespace

std::vector<int32_t> CGameSprite::SurgeHearers() const
{
    std::vector<int32_t> ids;
    CGameArea* pArea = GetArea();
    if (pArea != nullptr)
        pArea->GetAllInRange(GetPosition(), CObjectSpecifier::EmptySpecifier(), GetAudibleRange(),
                             GetVisibleTerrainTable(), ids, false, 1);
    return ids;
}

CGameObject* CGameSprite::SurgeRandomObject() const
{
    const std::vector<int32_t> ids = SurgeHearers();
    if (ids.empty())
        return nullptr;
    const int32_t nId = ids[size_t(RandomRange(int32_t(ids.size())))];
    CGameObject* pObject = nullptr;
    if (CObjectTable::GetObject(nId, pObject) == 0)
        return pObject;
    return nullptr;
}

int16_t CGameSprite::RollCastingSurge(const CSpellLink& spell, CGameObject* pTarget, const CPoint& pt,
                                      int32_t nLevelFlag)
{
    m_nSurges++;
    m_timedEffects.RemoveFirstEffect(*this, kSurgeOpcodeLevelFlag, nullptr);
    m_equippedEffects.RemoveFirstEffect(*this, kSurgeOpcodeLevelFlag, nullptr);

    // Only the opcodes are read: the effects are made on no one, without
    // the caster's level or school bonus that the cast itself gives them.
    bool bForced = false;
    for (int32_t j = 0; !bForced; j++) {
        CGameEffect* pEffect = spell.CreateAbilityEffect(0, j, nullptr);
        if (pEffect == nullptr)
            break;
        for (uint16_t nProof : kSurgeProof)
            bForced = bForced || pEffect->GetOpcode() == nProof;
        delete pEffect;
    }

    const C2DArray* pWild = nullptr;
    if (CVisGame* pGame = Game(); pGame != nullptr)
        pWild = &pGame->GetRules().GetWildSurgeTable();
    CScreenWorld* pWorld = WorldScreen();
    const uint8_t nDebug = pWorld != nullptr ? pWorld->GetForcedSurge() : 0;
    const CResRef ownSpell = spell.GetResRef();

    int32_t nCounter = -1;
    int32_t nText = -1;
    int32_t nOld = 0;
    do {
        CCastModifiers modifiers;
        // The bonus is any 32-bit amount an effect gave: the roll is summed
        // wide and held to 32 bits, and stays above the lowest value, so
        // that its table row (roll - 1) is one too.
        int64_t nWide = int64_t(RandomRange(100)) + 1 + GetActiveStats().GetStat(kSurgeStatRollBonus);
        if ((GetKit() & kSurgeWildMageKit) != 0 && nLevelFlag != 0) {
            const int32_t nLevel = GetActiveStats().GetArcaneCasterLevel(GetAIType().GetClass());
            nWide += nLevel < 2 ? 1 : nLevel;
        }
        int32_t nRoll = SaturateTo<int32_t>(nWide);
        if (nDebug > 0 && nCounter == -1)
            nRoll = nDebug / 2;
        if (bForced)
            nRoll = 100;
        m_nLastSurgeRoll = nRoll;

        CSurgeOutcome outcome = SurgeOutcomeOf(nRoll);
        const bool bSession = SurgeInSession();
        bool bAtCaster = false;
        bool bTableText = (outcome.flags & kSurgeNoTableText) == 0;
        CResRef surgeSpell;
        if ((outcome.flags & kSurgeSessionSplit) != 0 && bSession) {
            outcome = {ESurgeSpell::None, kSurgeCastOwn | kSurgeEmpty | kSurgeNoVisual, 0, 0, 0, 0};
            bTableText = false;
            nText = kSurgeTextSessionBlank;
        }
        if ((outcome.flags & kSurgeGaze) != 0 && bSession)
            outcome = kSurgeOutcomes[2];
        bool bVisual = (outcome.flags & kSurgeNoVisual) == 0;
        if (outcome.projectile != 0)
            modifiers.m_nProjectileOverride = outcome.projectile;
        modifiers.m_nSaveBonus = outcome.saveAdjust;
        if (outcome.levelPercent != 0)
            modifiers.m_nLevelPercent = outcome.levelPercent;
        if ((outcome.flags & kSurgeEmpty) != 0)
            modifiers.m_bApplyEffects = 0;
        if ((outcome.flags & kSurgeHitsEveryone) != 0)
            modifiers.m_bAffectsEveryone = 1;
        if ((outcome.flags & kSurgeSelfRides) != 0)
            modifiers.m_bSelfByProjectile = 1;
        int32_t nExtra = outcome.extraRolls;

        // The spell being cast may go somewhere other than the target.
        bool bAlternative = false;
        CGameObject* pAlternative = nullptr;
        CPoint ptAlternative = pt;
        if ((outcome.flags & kSurgeOwnAtCaster) != 0) {
            bAlternative = true;
            pAlternative = this;
            ptAlternative = GetPosition();
        }
        if ((outcome.flags & kSurgeOwnAtRandom) != 0) {
            if (CGameObject* pRandom = SurgeRandomObject(); pRandom != nullptr) {
                bAlternative = true;
                pAlternative = pRandom;
                ptAlternative = pRandom->GetPosition();
            }
        }

        switch (outcome.spell) {
        case ESurgeSpell::TableAtCaster:
            bAtCaster = true;
            [[fallthrough]];
        case ESurgeSpell::TableAtTarget:
        case ESurgeSpell::TableAtRandom:
            if (pWild != nullptr)
                surgeSpell = SurgeName(pWild->GetAt(CPoint(0, nRoll - 1)));
            break;
        case ESurgeSpell::OwnAtCaster:
            bAtCaster = true;
            surgeSpell = ownSpell;
            break;
        case ESurgeSpell::OwnAtTarget:
            surgeSpell = ownSpell;
            break;
        case ESurgeSpell::SameLevel: {
            CString strName = ownSpell.GetResRefStr();
            const int32_t nId = GetSpellId(strName, spell.GetLevel()) / 100 * 100 + 1 + RandomRange(10);
            CString strNew;
            GetSpellResRef(nId, strNew);
            surgeSpell = SurgeName(strNew);
            break;
        }
        case ESurgeSpell::None:
            break;
        }

        CGameArea* pArea = GetArea();
        if ((outcome.flags & kSurgeExplore) != 0 && pArea != nullptr)
            PostMessage(new CMessageExploreArea(pArea->GetResRef().GetResRefStr(), GetId(), GetId()));
        if ((outcome.flags & kSurgeRest) != 0)
            Rest(1, 0);
        if ((outcome.flags & kSurgeWeather) != 0) {
            if (pArea != nullptr && (pArea->GetAreaType() & 0x1) != 0) {
                CVisGame* pGame = Game();
                if (pWorld != nullptr && pGame != nullptr)
                    pWorld->GetWeather().SetWeather(pArea, pGame->GetWorldTimer().GetGameTime(),
                                                    uint8_t(RandomRange(2) + 1));
            } else {
                nExtra = 2;
                bTableText = false;
                nText = kSurgeTextNoWeather;
                bVisual = false;
            }
        }
        if ((outcome.flags & kSurgeGaze) != 0 && !bSession) {
            bTableText = false;
            nText = kSurgeTextGaze;
            bVisual = false;
            if (pArea != nullptr) {
                int32_t x = 0, y = 0;
                pArea->GetAreaView().GetViewPosition(x, y);
                const CRect& view = pArea->GetAreaView().GetViewRect();
                const int32_t nX = RandomRange(view.Width());
                const CPoint ptStruck(x + nX, y + RandomRange(view.Height()));
                for (int32_t nId : SurgeHearers())
                    PostMessage(new CMessageFacePoint(ptStruck, nId, nId));
                CastSpellAtPoint(SurgeName(kSurgeGazeSpell), ptStruck, false, -1, nullptr, false, true);
            }
        }
        if (nExtra > 0)
            nCounter = nCounter == -1 ? nExtra : nCounter + nExtra;

        if (bTableText && pWild != nullptr)
            nText = std::atoi(pWild->GetAt(CPoint(1, nRoll - 1)));

        if ((outcome.flags & kSurgeNeedsRandom) != 0 && pTarget == nullptr)
            pTarget = SurgeRandomObject();

        FeedBack(kSurgeFeedback, 0, 0, 0, uint32_t(nText), 0, CString());

        CGameObject* pSurgeTarget = bAtCaster ? this : pTarget;
        const CPoint ptSurge = bAtCaster ? GetPosition() : pt;

        if (bVisual)
            PlaySurgeVisual(bAtCaster ? nullptr : pTarget, bAtCaster, pt);

        if (!surgeSpell.IsEmpty()) {
            if (pSurgeTarget != nullptr)
                CastSpell(surgeSpell, pSurgeTarget, false, -1, &modifiers, false, false);
            else
                CastSpellAtPoint(surgeSpell, ptSurge, false, -1, &modifiers, false, false);
        }
        if ((outcome.flags & kSurgeCastOwn) != 0) {
            CGameObject* pOwnTarget = bAlternative ? pAlternative : pTarget;
            const CPoint ptOwn = bAlternative ? ptAlternative : pt;
            if (pOwnTarget != nullptr)
                CastSpell(ownSpell, pOwnTarget, false, -1, &modifiers, false, false);
            else
                CastSpellAtPoint(ownSpell, ptOwn, false, -1, &modifiers, false, false);
        }

        nOld = nCounter;
        nCounter--;
    } while (nOld > 0);

    if (CGameArea* pArea = GetArea(); pArea != nullptr) {
        const CResRef visual = SurgeName(kSurgeEndVisual);
        CVEFObject::CreateAt(visual, pArea, GetPosition(), GetId(), CPoint(-1, -1), kSurgeVisualHeight, false, -1);
        PostMessage(new CMessageCreateVisualEffect(visual, pArea->GetResRef().GetResRefStr(), GetPosition(),
                                                   GetPosition().x, GetPosition().y, kSurgeVisualHeight, GetId(),
                                                   GetId()));
    }
    return -1;
}

void CGameSprite::PlaySurgeVisual(CGameObject* pTarget, bool bAtCaster, const CPoint& pt)
{
    const int32_t nIndex = RandomRange(kSurgeVisualCount);
    const CResRef name = SurgeName(nIndex >= 0 && nIndex < kSurgeVisualCount ? kSurgeVisuals[nIndex] : "ICMAGICH");
    // Mode 1 unless the name's cell loads; then the cell's loop bit.
    uint32_t dwFlags = 0;
    const uint32_t nMode =
        CVidCellResLink(name).GetBehaviourFlags(dwFlags) ? dwFlags & CVEFVidCell::kBehaviourLoop : 1;
    CItemEffectRecord record;
    InitItemEffect(record, kSurgeVisualOpcode);
    record.m_nTiming = 0;
    record.m_nDuration = 5;
    record.m_nParam2 = nMode;
    const CString strName = name.GetResRefStr();
    for (int i = 0; i < 8 && i < strName.GetLength(); i++)
        record.m_resRef[i] = strName.GetAt(i);
    CGameEffect* pEffect = CGameEffect::DecodeEffect(record, CPoint(-1, -1), -1, CPoint(-1, -1), -1);
    if (pEffect == nullptr)
        return;
    pEffect->SetSourcePoint(GetPosition());
    pEffect->SetSourceId(GetId(), pEffect->GetSecondObjectId());
    if (!bAtCaster && pTarget != nullptr) {
        PostMessage(new CMessageAddEffect(pEffect->Copy(), GetId(), pTarget->GetId()));
    } else if (!bAtCaster && nMode == 0) {
        CGameEffect* pAtPoint = pEffect->Copy();
        pAtPoint->SetTargetPoint(pt.x, pt.y);
        pAtPoint->SetParam2(2);
        AddEffect(pAtPoint, 1, 1, 1);
    }
    AddEffect(pEffect, 1, 1, 1);
}
