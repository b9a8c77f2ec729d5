// A creature casting spells as its own actions (31 and 191 at an object, 95
// and 192 at a point) through the real step driver and message handler:
// the phases of a cast, the casting timer between casts, the books, the
// release checks and their lines, the surge protection, the hand-out of the
// ability's effects, further targets, and the casting glow and its voice.
// Spells and creatures come from the fixture writers; the generator is
// seeded.
#include "script/spell_fixture.h"

#include <iterator>
#include <string>

#include "area/search_bitmap.h"
#include "creature/SpellLink.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "game/TimerWorld.h"

namespace {

// The casting voice and glow by graphic, casting time and sex.
const struct {
    const char* pszWhat;
    uint16_t nGraphic;
    uint16_t nType;
    uint16_t nSpeed;
    uint8_t nSex;
    const char* pszSound;   // "" none
    uint16_t nOpcode;       // of the glow
    uint32_t nParam1, nParam2;
    uint16_t nTiming;
    uint32_t nSteps;        // the glow's end, after now
} kGlowCases[] = {
    {"wizard 13, time 5, female", 13, 1, 5, 2, "CHA_FM01", 140, 0, 13, 0x1000, 54},
    {"time 2 speaks softly", 13, 1, 2, 2, "CHA_SM01", 140, 0, 13, 0x1000, 24},
    {"time 0 says nothing", 13, 1, 0, 2, "", 140, 0, 13, 0x1000, 4},
    {"a priest's 9, male", 9, 2, 5, 1, "CHA_MP07", 140, 0, 9, 0x1000, 54},
    {"sex 4", 16, 1, 5, 4, "CHA_SM04", 140, 0, 16, 0x1000, 54},
    {"a sparkle", 20, 1, 5, 2, "", 41, 4, 3, 0x1000, 54},
    {"the repeated sparkles", 31, 1, 5, 2, "", 41, 11, 3, 0x1000, 54},
    {"graphic 0", 0, 1, 5, 2, "", 0, 0, 0, 0, 4},
};

class CastTest : public SpellTest {
protected:
    void WriteInstallationMore() override
    {
        spl_writer::Spell bolt = OneAbility({1, 2}, 3);  // casting time 3: 30 steps
        bolt.abilities[0].range = 20;
        WriteSpell("OSBOLT", bolt);
        WriteSpell("OSQUICK", Ranged(OneAbility({2})));
        WriteSpell("OSZAP", Ranged(OneAbility({2})));
        spl_writer::Spell far = OneAbility({2});
        far.abilities[0].range = 65535;
        far.flags = 0x800;  // no sight needed
        WriteSpell("OSFAR", far);
        WriteSpell("OSLONG", Ranged(OneAbility({2}, 5000)));
        spl_writer::Spell level0 = Ranged(OneAbility({2}));
        level0.level = 0;
        WriteSpell("OSLEVEL0", level0);
        spl_writer::Spell pray = Ranged(OneAbility({2}));
        pray.type = 2, pray.level = 9;
        WriteSpell("OSPRAY9", pray);
        spl_writer::Spell deadMagic = Ranged(OneAbility({2}));
        deadMagic.flags = 0x2000;  // works outdoors only
        WriteSpell("SPIN649", deadMagic);
        spl_writer::Spell calm = Ranged(OneAbility({2}));
        calm.flags = 0x4000;  // never fails
        WriteSpell("OSCALM", calm);
        spl_writer::Spell peace = Ranged(OneAbility({2}));
        peace.flags = 0x10000;  // not while hostiles are about
        WriteSpell("OSPEACE", peace);
        spl_writer::Spell high = Ranged(OneAbility({2}));
        high.abilities[0].minLevel = 5;
        WriteSpell("OSHIGH", high);
        spl_writer::Spell kinds = Ranged(OneAbility({1, 2, 7, 9}));
        for (spl_writer::Effect& e : kinds.abilities[0].effects)
            e.duration = 10;
        WriteSpell("OSKINDS", kinds);
        for (size_t i = 0; i < std::size(kGlowCases); i++) {
            spl_writer::Spell glow = OneAbility({}, kGlowCases[i].nSpeed);
            glow.castingGraphic = kGlowCases[i].nGraphic;
            glow.type = kGlowCases[i].nType;
            WriteSpell("OSGLOW" + std::to_string(i), glow);
        }
        spl_writer::Spell voiced = OneAbility({}, 5);
        voiced.castingGraphic = 13;
        spl_writer::Effect own;
        own.opcode = 17, own.target = 1;
        voiced.castingEffects = {own};
        WriteSpell("OSVOICE", voiced);
    }

    // The casts happen in an open, explored area of their own, where every
    // line of sight is clear.
    void SetUp() override
    {
        SpellTest::SetUp();
        SeedRandom(78);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSCAST", search_bitmap::Grid(80, 60, 1), 1280, 720);
    }

    static spl_writer::Spell Ranged(spl_writer::Spell spell)
    {
        spell.abilities[0].range = 30;
        return spell;
    }

    // A creature of the class and level standing at pt, its memorised
    // copies in its first wizard level (kind 1) or its last priest level
    // (kind 0); the object table owns it.
    CGameSprite* Caster(uint8_t nClass = 1, std::vector<std::string> mage = {}, std::vector<std::string> priest = {},
                        const CPoint& pt = CPoint(200, 200), uint8_t nEnemyAlly = 2)
    {
        cre_writer::Creature c;
        c.klass = nClass;
        c.levels[0] = 1;
        c.enemyAlly = nEnemyAlly;
        c.infos = {{0, 9, 9, 1, 0, uint32_t(mage.size())}, {6, 9, 9, 0, uint32_t(mage.size()), uint32_t(priest.size())}};
        for (const std::string& name : mage)
            c.memorized.push_back({name, 1, 0});
        for (const std::string& name : priest)
            c.memorized.push_back({name, 1, 0});
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "caster");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        return pSprite;
    }

    // The castable bits of the first wizard level's copies, in order.
    static std::vector<int> Castable(CGameSprite& caster, bool bPriest = false)
    {
        std::vector<int> bits;
        for (int i = 0;; i++) {
            CMemorizedSpell* p = bPriest ? caster.GetMemorizedSpellPriest(6, i) : caster.GetMemorizedSpellMage(0, i);
            if (p == nullptr)
                return bits;
            bits.push_back(p->m_wFlags & 1);
        }
    }

    static CScriptAction CastOn(uint16_t nId, const char* pszSpell, const CGameObject& target)
    {
        CScriptAction action = ItemAction(nId, pszSpell);
        action.SetTarget(ByInstance(target));
        return action;
    }

    static CScriptAction CastAt(uint16_t nId, const char* pszSpell, const CPoint& pt)
    {
        CScriptAction action = ItemAction(nId, pszSpell);
        action.SetDest(pt.x, pt.y);
        return action;
    }

    // Makes the action current with the casting timer free, facing its
    // aim, and steps it through the step driver, running the messages after
    // each step, until another action is current; the steps taken (-1 when
    // it never ended).
    int StepCast(CGameSprite& caster, const CScriptAction& action, int nMax = 400)
    {
        const int16_t nId = action.GetActionId();
        const CPoint aim = nId == 31 || nId == 191 ? TargetOf(action)->GetPosition() : action.GetDest();
        caster.SetFacing(caster.GetDirectionTo(aim));
        caster.SetCastingTimer(-1);
        caster.SetCurrentAction(action);
        return StepOn(caster, action.GetActionId(), nMax);
    }

    int StepOn(CGameSprite& caster, int16_t nId, int nMax = 400)
    {
        for (int n = 1; n <= nMax; n++) {
            caster.StepCurrentAction(false);
            RunMessages();
            if (caster.GetCurrentAction().GetActionId() != nId)
                return n;
        }
        return -1;
    }

    static CGameObject* TargetOf(const CScriptAction& action)
    {
        CGameObject* pObject = nullptr;
        return CObjectTable::GetObject(action.GetTarget().GetInstance(), pObject) == 0 ? pObject : nullptr;
    }

    // The feedback kinds that fn asks of the caster, held back as a dialog
    // holds them.
    template <typename F>
    std::vector<uint16_t> FeedbackKinds(CGameSprite& caster, F fn)
    {
        const int32_t nMode = m_pGame->GetGameMode().m_nMode;
        m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;
        const size_t nBefore = caster.GetDeferredFeedback().size();
        fn();
        m_pGame->GetGameMode().m_nMode = nMode;
        std::vector<uint16_t> kinds;
        for (size_t i = nBefore; i < caster.GetDeferredFeedback().size(); i++)
            kinds.push_back(caster.GetDeferredFeedback()[i].m_nKind);
        return kinds;
    }

    std::vector<int32_t> FiredTargets()
    {
        std::vector<int32_t> ids;
        for (const fired_shots::CFiredShot& shot : Fired())
            ids.push_back(shot.GetFiredTarget());
        return ids;
    }
};

using CastAtObjectTest = CastTest;
using CastAtPointTest = CastTest;
using CastFailureTest = CastTest;
using CastHandOutTest = CastTest;
using CastingGlowTest = CastTest;

// Conjure while the timer is below R - L, cast from there, release at R;
// the copy spent, the favourite recorded, the hearers and the target told.
TEST_F(CastAtObjectTest, PhasesOfAMemorisedCast)
{
    CGameSprite* pCaster = Caster(1, {"OSBOLT", "OSBOLT"});
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    CGameSprite* pHearer = Stand(CPoint(260, 260));
    pCaster->SetFacing(pCaster->GetDirectionTo(pTarget->GetPosition()));
    pCaster->SetCurrentAction(CastOn(31, "OSBOLT", *pTarget));
    std::vector<uint16_t> sequences;
    int nSteps = 0;
    while (pCaster->GetCurrentAction().GetActionId() == 31 && nSteps < 100) {
        pCaster->StepCurrentAction(false);
        nSteps++;
        if (nSteps == 31) {
            EXPECT_EQ(TriggersTo(pHearer->GetId()), std::vector<uint16_t>{145});
            EXPECT_EQ(TriggersTo(pTarget->GetId()), (std::vector<uint16_t>{145, 161}));
        }
        RunMessages();
        sequences.push_back(pCaster->GetCurrentSequence());
    }
    ASSERT_EQ(nSteps, 31);  // timer 0..30, R = 30
    EXPECT_EQ(pCaster->GetLastActionResult(), -1);
    for (int n = 0; n < 30; n++)
        EXPECT_EQ(sequences[size_t(n)], n < 26 ? 3 : 2) << "step " << n + 1;
    EXPECT_TRUE(pCaster->GetCastingSound().GetResRef() == kSpellSound);
    EXPECT_EQ(Castable(*pCaster), (std::vector<int>{1, 0}));
    EXPECT_TRUE(pCaster->GetCharacterStats().m_spells[0] == "OSBOLT");
    EXPECT_EQ(pCaster->GetCharacterStats().m_spellCounts[0], 1);
    ASSERT_EQ(FiredTargets(), std::vector<int32_t>{pTarget->GetId()});
    EXPECT_EQ(LastFired()->GetProjectileType(), 4);  // number 5
    EXPECT_EQ(pCaster->GetNoticeKinds() & (0x40u | 0x200u), 0x40u | 0x200u);
    EXPECT_EQ(pCaster->GetCastingTimer(), 30);  // kept counting, released later
}

// Casting time 0 claims, glows and releases in one step, showing only the
// cast sequence; 191 spends nothing.
TEST_F(CastAtObjectTest, CastingTimeZeroReleasesInTheClaimStep)
{
    CGameSprite* pCaster = Caster(1, {"OSQUICK"});
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    for (uint16_t nId : {31, 191}) {
        SCOPED_TRACE(nId);
        pCaster->SetFacing(pCaster->GetDirectionTo(pTarget->GetPosition()));
        pCaster->SetCastingTimer(-1);
        pCaster->SetCurrentAction(CastOn(nId, "OSQUICK", *pTarget));
        pCaster->StepCurrentAction(false);
        EXPECT_EQ(pCaster->GetLastActionResult(), -1);
        EXPECT_EQ(GlowsTo(pCaster->GetId()), 1u);
        std::vector<uint8_t> sequences;
        for (const CMessageSetSequence* p : Queued<CMessageSetSequence>())
            sequences.push_back(p->GetValue());
        EXPECT_EQ(std::count(sequences.begin(), sequences.end(), 3), 0);
        if (nId == 31) {  // the second cast finds the cast sequence showing
            EXPECT_EQ(std::count(sequences.begin(), sequences.end(), 2), 1);
        }
        RunMessages();
        EXPECT_EQ(Castable(*pCaster), std::vector<int>{0});
    }
    EXPECT_EQ(FiredCount(), 2u);
}

// A second cast within 100 steps of the first claim waits, interruptibly
// for a friend, then claims the timer afresh.
TEST_F(CastAtObjectTest, ASecondCastWaitsForTheTimer)
{
    for (uint8_t nEnemyAlly : {2, 255}) {
        SCOPED_TRACE(int(nEnemyAlly));
        CGameSprite* pCaster = Caster(1, {}, {}, CPoint(200, 200), nEnemyAlly);
        CGameSprite* pTarget = Stand(CPoint(300, 200));
        ASSERT_EQ(StepCast(*pCaster, CastOn(191, "OSBOLT", *pTarget)), 31);
        pCaster->SetCurrentAction(CastOn(191, "OSBOLT", *pTarget));
        for (int n = 1; n <= 69; n++) {
            pCaster->StepCurrentAction(false);
            ASSERT_EQ(pCaster->GetLastActionResult(), nEnemyAlly <= 30 ? 1 : 0) << "step " << n;
            ASSERT_FALSE(pCaster->GetCastingTimerOwned());
        }
        pCaster->StepCurrentAction(false);  // 100 steps after the first claim
        EXPECT_EQ(pCaster->GetCastingTimer(), 0);
        EXPECT_TRUE(pCaster->GetCastingTimerOwned());
        RunMessages();
        pCaster->RemoveFromArea();
        pTarget->RemoveFromArea();
    }
}

// Damage during the casting time loses the cast (line 63) and the copy.
TEST_F(CastAtObjectTest, DamageWhileCastingLosesTheCopy)
{
    CGameSprite* pCaster = Caster(1, {"OSBOLT"});
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    pCaster->SetFacing(pCaster->GetDirectionTo(pTarget->GetPosition()));
    pCaster->SetCurrentAction(CastOn(31, "OSBOLT", *pTarget));
    for (int n = 0; n < 5; n++)
        pCaster->StepCurrentAction(false);
    pCaster->SetCastDisrupted(true);
    pCaster->StepCurrentAction(false);
    EXPECT_EQ(pCaster->GetLastActionResult(), -1);
    EXPECT_EQ(pCaster->GetLastFeedBackKind(), 63);
    EXPECT_EQ(FiredCount(), 0u);
    EXPECT_EQ(Castable(*pCaster), std::vector<int>{0});
}

// Once casting began the target may walk off: the spell goes where it
// stands at the release.
TEST_F(CastAtObjectTest, ATargetLeavingAfterCastingBegan)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    pCaster->SetFacing(pCaster->GetDirectionTo(pTarget->GetPosition()));
    pCaster->SetCurrentAction(CastOn(191, "OSBOLT", *pTarget));
    pCaster->StepCurrentAction(false);
    RunMessages();
    ASSERT_TRUE(pCaster->GetCastingTimerOwned());
    pTarget->JumpToPoint(1200, 600, 0, 0, 0);  // far out of range and behind
    const CPoint moved = pTarget->GetPosition();
    EXPECT_EQ(StepOn(*pCaster, 191), 30);
    EXPECT_EQ(pCaster->GetLastActionResult(), -1);
    ASSERT_EQ(FiredCount(), 1u);
    EXPECT_EQ(LastFired()->GetFiredPoint(), moved);
}

// Range 65535 at an object flies projectile 65535; at a point the ability's
// own; out of range the caster walks first.
TEST_F(CastAtObjectTest, RangeDecidesProjectileAndApproach)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(600, 200));
    EXPECT_TRUE(pCaster->InSpellRange(nullptr, pTarget->GetPosition()) == false);
    ASSERT_EQ(StepCast(*pCaster, CastOn(191, "OSFAR", *pTarget)), 1);
    EXPECT_EQ(LastFired()->GetProjectileType(), 65534);  // number 65535
    ASSERT_EQ(StepCast(*pCaster, CastAt(192, "OSFAR", CPoint(2000, 200))), 1);
    EXPECT_EQ(LastFired()->GetProjectileType(), 4);

    // OSQUICK reaches 30 + 2 cells: 600 is 25 cells off, 900 too far.
    const CSpellLink quick(Spell("OSQUICK"));
    ASSERT_TRUE(quick.IsValid());
    EXPECT_TRUE(pCaster->InSpellRange(&quick, CPoint(200 + 32 * 16, 200)));
    EXPECT_FALSE(pCaster->InSpellRange(&quick, CPoint(200 + 33 * 16, 200)));
    const CSpellLink high(Spell("OSHIGH"));
    EXPECT_FALSE(pCaster->InSpellRange(&high, pCaster->GetPosition()));
    pCaster->SetCastingTimer(-1);
    CGameSprite* pFar = Stand(CPoint(900, 200));
    pCaster->SetFacing(pCaster->GetDirectionTo(pFar->GetPosition()));
    pCaster->SetCurrentAction(CastOn(191, "OSQUICK", *pFar));
    pCaster->StepCurrentAction(false);
    EXPECT_EQ(pCaster->GetLastActionResult(), 1);  // walking
    EXPECT_EQ(pCaster->GetCastingTimer(), -1);     // nothing claimed yet
    // A walk asks for its path on every eighth step.
    for (int n = 0; n < 7 && pCaster->GetPath() == nullptr && pCaster->GetPathRequest() == nullptr; n++)
        pCaster->StepCurrentAction(false);
    EXPECT_TRUE(pCaster->GetPath() != nullptr || pCaster->GetPathRequest() != nullptr);
}

// The books: the castable copy of the spell's level list nearest its tail;
// a sorcerer's wizard spell spends a copy of every spell of its level.
TEST_F(CastAtObjectTest, SpendingFromTheBooks)
{
    const struct {
        const char* pszWhat;
        uint8_t nClass;
        const char* pszSpell;
        std::vector<int> mage;    // castable bits after, of OSQUICK, OSQUICK, OSZAP, OSLEVEL0
        std::vector<int> priest;  // of OSPRAY9
    } cases[] = {
        {"a mage", 1, "OSQUICK", {1, 0, 1, 1}, {1}},
        {"a sorcerer's wizard spell", 19, "OSQUICK", {0, 1, 0, 0}, {1}},
        {"a sorcerer's priest spell", 19, "OSPRAY9", {1, 1, 1, 1}, {0}},
        {"level 0 spends from level 1", 1, "OSLEVEL0", {1, 1, 1, 0}, {1}},
        {"priest level 9 spends from level 7", 1, "OSPRAY9", {1, 1, 1, 1}, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* pCaster = Caster(c.nClass, {"OSQUICK", "OSQUICK", "OSZAP", "OSLEVEL0"}, {"OSPRAY9"});
        CGameSprite* pTarget = Stand(CPoint(300, 200));
        ASSERT_EQ(StepCast(*pCaster, CastOn(31, c.pszSpell, *pTarget)), 1);
        EXPECT_EQ(pCaster->GetLastActionResult(), -1);
        EXPECT_EQ(Castable(*pCaster), c.mage);
        EXPECT_EQ(Castable(*pCaster, true), c.priest);
        pCaster->RemoveFromArea();
        pTarget->RemoveFromArea();
    }
}

// A surge protection stops the surge with line 69, counts its effect down
// and lets the spell go out.
TEST_F(CastAtObjectTest, SurgeProtection)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    CItemEffectRecord record;
    InitItemEffect(record, 299);
    record.m_nParam1 = 3;
    record.m_nTiming = 1;
    pCaster->AddEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1));
    for (uint32_t nProtections : {1u, 0u}) {
        SCOPED_TRACE(nProtections);
        pCaster->GetActiveStats().SetStat(153, 1);
        pCaster->GetActiveStats().SetStat(189, int32_t(nProtections));
        pCaster->SetCastingTimer(-1);
        const size_t nFired = FiredCount();
        const std::vector<uint16_t> kinds =
            FeedbackKinds(*pCaster, [&] { StepCast(*pCaster, CastOn(191, "OSQUICK", *pTarget)); });
        EXPECT_EQ(pCaster->GetLastActionResult(), -1);
        EXPECT_EQ(std::count(kinds.begin(), kinds.end(), 69), nProtections);
        // Unprotected, the surge's outcome decides what flies.
        if (nProtections != 0) {
            EXPECT_EQ(FiredCount(), nFired + 1);
        }
        EXPECT_EQ(pCaster->GetSurgeCount(), nProtections == 0 ? 1 : 0);
        for (const auto& pEffect : pCaster->GetTimedEffectList()) {
            if (pEffect->GetOpcode() == 299) {
                EXPECT_EQ(pEffect->GetParam1(), 2u);
            }
        }
    }
}

// Picks A, B, C with B gone: C (the action's target) gets the cast, then A
// the spell without casting time; the list ends empty.
TEST_F(CastAtObjectTest, FurtherPicksGetTheSpellAfterTheTarget)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pA = Stand(CPoint(300, 150));
    CGameSprite* pC = Stand(CPoint(300, 250));
    // Picked A, then one since gone, then C: the order aims at A.
    pCaster->m_lstExtraTargetIds = {pA->GetId(), CObjectTable::MakeId(0, 999), pC->GetId()};
    ASSERT_EQ(StepCast(*pCaster, CastOn(191, "OSQUICK", *pA)), 1);
    EXPECT_EQ(FiredTargets(), (std::vector<int32_t>{pA->GetId(), pC->GetId()}));
    EXPECT_TRUE(pCaster->m_lstExtraTargetIds.empty());
}

// At a point: no target tests, the triggers to the hearers and the area
// only, further points cast at once.
TEST_F(CastAtPointTest, ReleaseAtThePoint)
{
    CGameSprite* pCaster = Caster(1, {"OSQUICK"});
    CGameSprite* pHearer = Stand(CPoint(260, 260));
    const CPoint first(250, 150), last(320, 210);
    pCaster->m_lstExtraTargetPoints = {first, last};
    pCaster->SetFacing(pCaster->GetDirectionTo(first) + 8);  // turns first
    pCaster->SetCurrentAction(CastAt(95, "OSQUICK", first));
    EXPECT_EQ(StepOn(*pCaster, 95), 2);
    EXPECT_EQ(pCaster->GetLastActionResult(), -1);
    EXPECT_EQ(Castable(*pCaster), std::vector<int>{0});
    const std::vector<fired_shots::CFiredShot> flying = Fired();
    ASSERT_EQ(flying.size(), 2u);  // the point of the action (the first pick), then the other
    EXPECT_EQ(flying[0].GetFiredTarget(), -1);
    EXPECT_EQ(flying[0].GetFiredPoint(), first);
    EXPECT_EQ(flying[1].GetFiredPoint(), last);
    EXPECT_TRUE(pCaster->m_lstExtraTargetPoints.empty());

    pCaster->SetCastingTimer(-1);
    pCaster->SetCurrentAction(CastAt(192, "OSQUICK", first));
    pCaster->StepCurrentAction(false);
    EXPECT_EQ(pCaster->GetLastActionResult(), -1);
    EXPECT_EQ(TriggersTo(pHearer->GetId()), (std::vector<uint16_t>{145}));
    EXPECT_EQ(TriggersTo(m_pArea->GetScriptRunnerId()), (std::vector<uint16_t>{145}));
    if (m_pGame->GetGameScriptRunner() != -1) {
        EXPECT_TRUE(TriggersTo(m_pGame->GetGameScriptRunner()).empty());
    }
    EXPECT_EQ(Fired().size(), 3u);
}

// A casting time of 5000 releases where the 16-bit timer stops (32767).
TEST_F(CastAtPointTest, CastingTime5000Ends)
{
    CGameSprite* pCaster = Caster();
    pCaster->SetFacing(pCaster->GetDirectionTo(CPoint(300, 200)));
    pCaster->SetCurrentAction(CastAt(192, "OSLONG", CPoint(300, 200)));
    pCaster->StepCurrentAction(false);
    ASSERT_TRUE(pCaster->GetCastingTimerOwned());
    pCaster->SetCastingTimer(32765);
    pCaster->StepCurrentAction(false);  // 32766
    EXPECT_EQ(pCaster->GetLastActionResult(), 0);
    pCaster->StepCurrentAction(false);  // 32767: R held there
    EXPECT_EQ(pCaster->GetLastActionResult(), -1);
    EXPECT_EQ(FiredCount(), 1u);
}

// Each failing check shows its line, all of them run, and the action ends
// once with -1; "SPIN649" fails by area whatever the roll.
TEST_F(CastFailureTest, ReleaseChecksShowEveryLine)
{
    const struct {
        const char* pszWhat;
        const char* pszSpell;
        const char* pszArea;
        uint16_t nAreaType;
        int32_t nFailure;       // statistic 51
        int32_t nFailureFlag;   // statistic 196
        std::vector<uint16_t> lines;
    } cases[] = {
        {"SPIN649 in AR4500", "SPIN649", "AR4500", 1, 0, 0, {76}},
        {"SPIN649 in AR6200", "SPIN649", "AR6200", 1, 0, 0, {76}},
        {"SPIN649 in AR3020", "SPIN649", "AR3020", 1, 0, 0, {78}},
        {"SPIN649 elsewhere outdoors", "SPIN649", "OSCAST", 1, 0, 0, {}},
        {"indoors", "SPIN649", "OSCAST", 0, 0, 0, {22}},
        {"the roll with the flag", "OSQUICK", "OSCAST", 0, 100, 1, {75}},
        {"the roll", "OSQUICK", "OSCAST", 0, 100, 0, {63}},
        {"a spell that never fails", "OSCALM", "OSCAST", 0, 100, 0, {}},
        {"several at once", "SPIN649", "AR3020", 0, 100, 1, {75, 78, 22}},
    };
    const CResRef home = m_pArea->GetResRef();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* pCaster = Caster();
        CGameSprite* pTarget = Stand(CPoint(300, 200));
        pCaster->GetActiveStats().SetStat(51, c.nFailure);
        pCaster->GetActiveStats().SetStat(196, c.nFailureFlag);
        m_pArea->SetResRef(Name(c.pszArea));
        m_pArea->SetAreaType(c.nAreaType);
        const size_t nFired = FiredCount();
        std::vector<uint16_t> kinds =
            FeedbackKinds(*pCaster, [&] { StepCast(*pCaster, CastOn(191, c.pszSpell, *pTarget)); });
        EXPECT_EQ(pCaster->GetLastActionResult(), -1);
        kinds.erase(std::remove(kinds.begin(), kinds.end(), uint16_t(5)), kinds.end());  // the casting line
        EXPECT_EQ(kinds, c.lines);
        EXPECT_EQ(FiredCount(), c.lines.empty() ? nFired + 1 : nFired);
        m_pArea->SetResRef(home);
        pCaster->RemoveFromArea();
        pTarget->RemoveFromArea();
    }
}

// Refusals before the claim end with -2 and leave the claim as it stands.
TEST_F(CastFailureTest, RefusalsBeforeTheRelease)
{
    CGameSprite* pCaster = Caster(1, {"OSZAP"});
    CGameSprite* pTarget = Stand(CPoint(300, 200));

    // A concealed target: line 66, notice 0x20, trigger 38, the game's
    // target cleared.
    pTarget->GetActiveStats().m_generalState = 0x10;
    m_pGame->SetTargetId(pTarget->GetId());
    EXPECT_EQ(StepCast(*pCaster, CastOn(31, "OSZAP", *pTarget)), 1);
    EXPECT_EQ(pCaster->GetLastActionResult(), -2);
    EXPECT_EQ(pCaster->GetLastFeedBackKind(), 66);
    EXPECT_NE(pCaster->GetNoticeKinds() & 0x20u, 0u);
    EXPECT_EQ(m_pGame->GetTargetId(), -1);
    pTarget->GetActiveStats().m_generalState = 0;

    // Hostiles about: line 72, the timer stays claimed, the copy unspent.
    m_pArea->m_nHostileCount[0] = 1;
    pCaster->SetCastingTimer(-1);
    EXPECT_EQ(StepCast(*pCaster, CastOn(31, "OSPEACE", *pTarget)), 1);
    EXPECT_EQ(pCaster->GetLastActionResult(), -2);
    EXPECT_EQ(pCaster->GetLastFeedBackKind(), 72);
    EXPECT_EQ(pCaster->GetCastingTimer(), 0);  // claimed
    m_pArea->m_nHostileCount[0] = 0;

    const struct {
        const char* pszWhat;
        uint16_t nId;
        const char* pszSpell;
        uint32_t nState;
        bool bAtSelf;
    } cases[] = {
        {"no memorised copy", 31, "OSQUICK", 0, false},
        {"a spell that does not exist", 191, "OSNONE", 0, false},
        {"below the first ability's level", 191, "OSHIGH", 0, true},
        {"silenced", 191, "OSQUICK", 0x1000, false},
        {"a dead target of an ability for the living", 191, "OSBOLT", 0x800, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        (c.nState == 0x800 ? pTarget : pCaster)->GetActiveStats().m_generalState = c.nState;
        EXPECT_EQ(StepCast(*pCaster, CastOn(c.nId, c.pszSpell, c.bAtSelf ? *pCaster : *pTarget)), 1);
        EXPECT_EQ(pCaster->GetLastActionResult(), -2);
        pTarget->GetActiveStats().m_generalState = 0;
        pCaster->GetActiveStats().m_generalState = 0;
    }
    EXPECT_EQ(Castable(*pCaster), std::vector<int>{1});
    EXPECT_EQ(FiredCount(), 0u);
}

// The ability's effects by target kind, from the one hand-out the
// scriptable object's release uses: at an object kind 7 reaches the
// target's group, at a point nobody; durations follow statistic 53.
TEST_F(CastHandOutTest, EffectsByTargetKind)
{
    for (bool bAtPoint : {false, true}) {
        SCOPED_TRACE(bAtPoint);
        CGameSprite* pCaster = Caster();
        CGameSprite* pTarget = Stand(CPoint(300, 200), 7);
        CGameSprite* pKin = Stand(CPoint(320, 260), 7);
        pCaster->GetActiveStats().SetStat(53, 50);
        const CScriptAction action =
            bAtPoint ? CastAt(192, "OSKINDS", CPoint(300, 200)) : CastOn(191, "OSKINDS", *pTarget);
        pCaster->SetFacing(pCaster->GetDirectionTo(CPoint(300, 200)));
        pCaster->SetCurrentAction(action);
        pCaster->StepCurrentAction(false);
        ASSERT_EQ(pCaster->GetLastActionResult(), -1);
        std::map<int32_t, std::vector<const CGameEffect*>> effects = QueuedEffects();
        std::vector<const CGameEffect*> own;
        for (const CGameEffect* p : effects[pCaster->GetId()])
            if (p->GetOpcode() == 17)
                own.push_back(p);
        ASSERT_EQ(own.size(), 1u);  // kind 1
        EXPECT_EQ(own[0]->GetDuration(), 5u);
        EXPECT_NE(own[0]->GetResistanceFlags() & 0x2u, 0u);
        EXPECT_EQ(own[0]->GetRecord().m_nCastingLevel, uint32_t(pCaster->GetCastingLevel()));
        EXPECT_EQ(own[0]->GetSecondObjectId(), bAtPoint ? -1 : pTarget->GetId());
        // Kinds 2 and 9; the plain projectile at a point reaches nobody.
        EXPECT_EQ(LastFired()->GetCarriedEffects().size(), bAtPoint ? 0u : 2u);
        EXPECT_EQ(effects[pKin->GetId()].size(), bAtPoint ? 0u : 1u);
        EXPECT_EQ(effects[pTarget->GetId()].size(), bAtPoint ? 0u : 1u);
        RunMessages();
        pCaster->RemoveFromArea();
        pTarget->RemoveFromArea();
        pKin->RemoveFromArea();
    }
}

// The casting voice: "CHA_", voice, kind and number by the casting graphic;
// the glow's record by graphic and casting time.
TEST_F(CastingGlowTest, VoiceAndGlowByGraphic)
{
    for (size_t i = 0; i < std::size(kGlowCases); i++) {
        const auto& c = kGlowCases[i];
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* pCaster = Caster();
        pCaster->GetBaseStats().m_sex = c.nSex;
        const CSpellLink link(Spell(("OSGLOW" + std::to_string(i)).c_str()));
        ASSERT_TRUE(link.IsValid());
        const uint32_t nNow = m_pGame->GetWorldTimer().GetGameTime();
        pCaster->StartCastingGlow(&link, link.GetAbility(0), CPoint(300, 200));
        EXPECT_STREQ(pCaster->GetCastingSound().GetResRef().GetResRefStr(), c.pszSound);
        const std::vector<const CGameEffect*> glows = QueuedEffects()[pCaster->GetId()];
        ASSERT_EQ(glows.size(), 1u);
        EXPECT_EQ(glows[0]->GetOpcode(), c.nOpcode);
        EXPECT_EQ(glows[0]->GetParam1(), c.nParam1);
        EXPECT_EQ(glows[0]->GetParam2(), c.nParam2);
        EXPECT_EQ(glows[0]->GetRecord().m_nTimingMode, c.nTiming);
        EXPECT_EQ(glows[0]->GetDuration(), (c.nTiming != 0 ? nNow : 0) + c.nSteps);
        EXPECT_EQ(glows[0]->GetSourcePoint(), CPoint(300, 200));
        RunMessages();
        pCaster->RemoveFromArea();
    }
}

// No glow while concealed or with glows switched off; the voice still
// plays. Nothing at all without spell or ability.
TEST_F(CastingGlowTest, GlowsOffAndConcealed)
{
    const CSpellLink link(Spell("OSVOICE"));
    ASSERT_TRUE(link.IsValid());
    CGameSprite* pCaster = Caster();
    pCaster->GetBaseStats().m_sex = 2;
    pCaster->StartCastingGlow(nullptr, nullptr, CPoint(1, 1));
    pCaster->StartCastingGlow(&link, nullptr, CPoint(1, 1));
    EXPECT_TRUE(QueuedEffects().empty());

    CGameOptions& options = m_pGame->GetOptions();
    options.m_fixedWords[CGameOptions::kAutoDisableCastingGlowsWord] = 1;
    EXPECT_TRUE(options.CastingGlowsDisabled());
    pCaster->StartCastingGlow(&link, link.GetAbility(0), CPoint(1, 1));
    options.m_fixedWords[CGameOptions::kAutoDisableCastingGlowsWord] = 0;
    pCaster->GetActiveStats().m_generalState = 0x10;
    pCaster->StartCastingGlow(&link, link.GetAbility(0), CPoint(1, 1));
    // Only the casting effect, twice: no glow either time.
    const std::vector<const CGameEffect*> effects = QueuedEffects()[pCaster->GetId()];
    ASSERT_EQ(effects.size(), 2u);
    EXPECT_EQ(effects[0]->GetOpcode(), 17);
    EXPECT_EQ(effects[1]->GetOpcode(), 17);
    EXPECT_STREQ(pCaster->GetCastingSound().GetResRef().GetResRefStr(), "CHA_FM01");
}

}  // namespace
