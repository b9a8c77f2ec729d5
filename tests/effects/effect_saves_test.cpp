// Whether an effect takes hold of a creature of a running game with the
// fixture area on screen: the probability window, the protections that turn
// effects away into the creature's repelled-effects queue, the immunities
// and level range, magic resistance and the saving throws; then the queue
// worked off (bounces, lines, worn-down protections) and the immunity
// effects that fill the lists. Rolls are given byte by byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectClasses.h"
#include "effects/RepelledEffectQueue.h"
#include "effects/effect_writer.h"
#include "game/state_fixture.h"
#include "messages/GameMessages.h"
#include "projectile/ProjectileArea.h"
#include "projectile/fired_shots.h"
#include "resource/TlkTable.h"
#include "projectile/VEFObject.h"
#include "video/VidCell.h"
#include "screens/message_lines.h"
#include "screens/world/ScreenWorld.h"
#include "projectile/visual_fixture.h"

namespace {

constexpr uint32_t kSpellText = 14003;
constexpr uint32_t kDeathText = 14009;
constexpr int32_t kBlockedText = 4742;
constexpr int32_t kMagicResistedText = 19224;

// The round's bytes in the order the test takes them: death, wands,
// polymorph, breath, spell, magic resistance, probability. By default every
// save is made, nothing is resisted and the probability roll is 50.
struct Rolls {
    uint8_t b[7] = {20, 20, 20, 20, 20, 99, 50};
};

class EffectSavesFixture : public GameOnScreenTest {
protected:
    void SetUp() override
    {
        GameOnScreenTest::SetUp();
        m_pGame->GetOptions().m_nEffectTextLevel = 0;
        CTlkTable& tlk = m_pApp->GetTlkTable();
        tlk.SetOverrideString(uint32_t(kBlockedText), "The spell breaks upon a ward.");
        tlk.SetOverrideString(kSpellText, "Spell save");
        tlk.SetOverrideString(kDeathText, "Death save");
        tlk.SetOverrideString(uint32_t(kMagicResistedText), "Magic turned aside");
        m_pSource = Creature(CPoint(400, 300));
        m_pTarget = Creature(CPoint(300, 300));
        message_lines::GiveWindow(*m_pApp->GetWorldScreen(), *m_pGame);
    }

    CGameSprite* Creature(const CPoint& pt, uint32_t nKit = 0, uint8_t nRace = 1)
    {
        cre_writer::Creature c;
        c.kit = nKit;
        c.race = nRace;
        c.levels[0] = 6;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* p = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "saves");  // the table owns it
        EXPECT_TRUE(p->IsBuilt());
        p->AddToArea(m_pArea, pt, 0, CGameArea::kListFront);
        return p;
    }

    // A spell's effect as a stored record makes it: power 3, school 2,
    // secondary type 5, projectile type 5, parent spell OSPELL1.
    static effect_writer::Record Spell(uint32_t nOpcode = 0)
    {
        effect_writer::Record r;
        r.opcode = nOpcode, r.timing = 1, r.power = 3, r.school = 2, r.secondaryType = 5, r.projectile = 5;
        r.parentType = 1, r.parentResource = "OSPELL1";
        return r;
    }

    static CGameEffect* Make(const effect_writer::Record& r, const CGameSprite* pSource)
    {
        const std::vector<uint8_t> bytes = effect_writer::Write(r);
        CEffectRecord body;
        std::memcpy(&body, bytes.data(), sizeof body);
        CGameEffect* p = CGameEffect::DecodeEffectFromBody(body);
        EXPECT_NE(p, nullptr);
        p->SetSourceId(pSource != nullptr ? pSource->GetId() : -1, -1);
        return p;
    }

    static bool Takes(CGameEffect& e, CGameSprite& t, Rolls& r)
    {
        return e.CheckSaveAndResistance(t, &r.b[0], &r.b[1], &r.b[2], &r.b[3], &r.b[4], &r.b[5], &r.b[6]);
    }
    bool Takes(const effect_writer::Record& rec, const CGameSprite* pSource, CGameSprite& t, Rolls& r)
    {
        std::unique_ptr<CGameEffect> p(Make(rec, pSource));
        return Takes(*p, t, r);
    }

    size_t CountTexts(int32_t nStrref)
    {
        size_t n = 0;
        for (const CMessageDisplayText* p : Queued<CMessageDisplayText>())
            n += p->GetText() == nStrref ? 1 : 0;
        return n;
    }

    std::vector<std::string> DialogLines()
    {
        std::vector<std::string> out;
        for (const message_lines::CShownEntry& line : message_lines::Shown(*m_pApp->GetWorldScreen()))
            out.emplace_back(static_cast<const char*>(line.m_strText));
        return out;
    }

    // The turned-away visual standing in the area, or null.
    const CVEFObject* TurnedVisual()
    {
        m_pArea->UpdateObjectLists();
        const CGameArea::CObjectIdList& list = m_pArea->GetLiveList(CVEFObject::kEffectList);
        for (POSITION pos = list.GetHeadPosition(); pos != nullptr;) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(int32_t(list.GetNext(pos)), pObject) != 0)
                continue;
            auto* pVisual = dynamic_cast<const CVEFObject*>(pObject);
            if (pVisual != nullptr && pVisual->GetResRef().GetResRefStr() == "SPSTURNI")
                return pVisual;
        }
        return nullptr;
    }

    CGameSprite* m_pSource = nullptr;
    CGameSprite* m_pTarget = nullptr;
};

// ---- the order of the tests and the protections

using SaveAndResistTest = EffectSavesFixture;

TEST_F(SaveAndResistTest, ProbabilityWindowBoundsAreInclusive)
{
    effect_writer::Record r = Spell();
    r.probLower = 40, r.probUpper = 60;
    for (auto [nRoll, bTakes] : {std::pair{39, false}, {40, true}, {60, true}, {61, false}}) {
        Rolls rolls;
        rolls.b[6] = uint8_t(nRoll);
        EXPECT_EQ(Takes(r, m_pSource, *m_pTarget, rolls), bTakes) << nRoll;
    }
}

// Each protection with the values it queues the effect with; the first
// fourteen do not stop what a creature does to itself.
TEST_F(SaveAndResistTest, EachProtectionQueuesItsRepelValues)
{
    using CSetUp = std::function<void(CDerivedStats&, const CGameEffect&)>;
    CResRef spell;
    spell = "OSPELL1";
    struct Row {
        const char* pszWhat;
        CSetUp setUp;
        bool bOwnPasses;   // among the protections that pass the creature's own effects
        bool bLevelCheck;  // resistance flag bit 2 skips it
        int32_t nLevels, nOpcode, bAbsorbed, nText, bTextOnly, bRestore;
    } rows[] = {
        {"197 projectile", [](CDerivedStats& s, auto&) { s.m_values197 = {5}; }, true, false, -1, 0, 0, -1, 0, 0},
        {"198 pattern", [](CDerivedStats& s, const CGameEffect& e) {
             s.m_effects198.emplace_back(e.Copy());
             s.m_effects198.back()->SetMatchOpcodeOnly();
         }, true, false, -1, 0, 0, -1, 0, 0},
        {"199 level", [](CDerivedStats& s, auto&) { s.m_spellLevelB[3] = 1; }, true, true, -1, 0, 0, -1, 0, 0},
        {"200 level count", [](CDerivedStats& s, auto&) { s.m_spellLevelC[3] = {1, 4}; }, true, true, 3, 200, 0, -1, 0, 0},
        {"202 school", [](CDerivedStats& s, auto&) { s.m_values202 = {2}; }, true, false, -1, 0, 0, -1, 0, 0},
        {"203 type", [](CDerivedStats& s, auto&) { s.m_values203 = {5}; }, true, false, -1, 0, 0, -1, 0, 0},
        {"207 spell", [&](CDerivedStats& s, auto&) { s.m_resRefs207.push_back({spell, 0}); }, true, false, -1, 0, 0, -1, 0, 0},
        {"227 school count", [](CDerivedStats& s, auto&) { s.m_pairs227 = {{2, 1}}; }, true, false, 3, 223, 0, -1, 0, 0},
        {"228 type count", [](CDerivedStats& s, auto&) { s.m_pairs228 = {{5, 1}}; }, true, false, 3, 226, 0, -1, 0, 0},
        {"259 level count", [](CDerivedStats& s, auto&) { s.m_spellLevelE[3] = {1, 2}; }, true, true, 3, 259, 1, -1, 0, 1},
        {"201 level count", [](CDerivedStats& s, auto&) { s.m_spellLevelD[3] = {1, 2}; }, true, true, 3, 201, 1, kBlockedText, 0, 0},
        {"204 school", [](CDerivedStats& s, auto&) { s.m_values204 = {2}; }, true, false, 3, 201, 1, kBlockedText, 1, 0},
        {"205 type", [](CDerivedStats& s, auto&) { s.m_values205 = {5}; }, true, false, 3, 201, 1, kBlockedText, 1, 0},
        {"223 school count", [](CDerivedStats& s, auto&) { s.m_pairs223 = {{2, 1}}; }, true, false, 3, 223, 1, kBlockedText, 0, 0},
        {"226 type count", [](CDerivedStats& s, auto&) { s.m_pairs226 = {{5, 1}}; }, false, false, 3, 226, 1, kBlockedText, 0, 0},
        {"102 level", [](CDerivedStats& s, auto&) { s.m_spellLevelA[3] = 1; }, false, false, 3, 201, 1, kBlockedText, 1, 0},
        {"206 spell", [&](CDerivedStats& s, auto&) { s.m_resRefs206.push_back({spell, 777}); }, false, false, 3, 226, 0, 777, 1, 0},
    };
    for (const Row& row : rows) {
        CGameSprite* pTarget = Creature(CPoint(200, 200));
        std::unique_ptr<CGameEffect> pEffect(Make(Spell(), m_pSource));
        row.setUp(pTarget->GetActiveStats(), *pEffect);
        Rolls rolls;
        EXPECT_FALSE(Takes(*pEffect, *pTarget, rolls)) << row.pszWhat;
        const CRepelledEffectQueue& queue = pTarget->GetRepelledEffectQueue();
        ASSERT_EQ(queue.size(), 1u) << row.pszWhat;
        const CRepelledEffect& e = *queue.GetEntries().front();
        EXPECT_EQ((std::vector<int32_t>{e.m_nLevels, e.m_nProtectionOpcode, e.m_bAbsorbed, e.m_nTextStrref,
                                        e.m_bTextOnly, e.m_bRestoreLevels}),
                  (std::vector<int32_t>{row.nLevels, row.nOpcode, row.bAbsorbed, row.nText, row.bTextOnly,
                                        row.bRestore}))
            << row.pszWhat;
        EXPECT_EQ(e.m_nSourceId, m_pSource->GetId()) << row.pszWhat;

        // Its own effect, even a hostile one, or one of secondary type 4.
        effect_writer::Record own = Spell();
        own.parentFlags = 0x400;
        EXPECT_EQ(Takes(own, pTarget, *pTarget, rolls), row.bOwnPasses) << row.pszWhat;
        if (std::string(row.pszWhat) == "102 level") {
            // The spell-level immunity spares the creature's own friendly effects.
            EXPECT_TRUE(Takes(Spell(), pTarget, *pTarget, rolls));
        }
        effect_writer::Record unshielded = Spell();
        unshielded.secondaryType = 4;
        if (std::string(row.pszWhat).find("type") == std::string::npos) {  // keyed by the type it changes
            EXPECT_EQ(Takes(unshielded, m_pSource, *pTarget, rolls), row.bOwnPasses) << row.pszWhat;
        }
        // Resistance flag bit 2 passes the level checks only.
        effect_writer::Record skip = Spell();
        skip.flags = 4;
        EXPECT_EQ(Takes(skip, m_pSource, *pTarget, rolls), row.bLevelCheck) << row.pszWhat;
        pTarget->GetRepelledEffectQueue().Clear();
    }
}

TEST_F(SaveAndResistTest, LevelProtectionsReadTheLowByteOfThePower)
{
    CDerivedStats& s = m_pTarget->GetActiveStats();
    for (int n = 0; n < CDerivedStats::kSpellLevels; n++) {
        s.m_spellLevelA[n] = s.m_spellLevelB[n] = 1;
        s.m_spellLevelC[n] = s.m_spellLevelD[n] = s.m_spellLevelE[n] = {1, 1};
    }
    effect_writer::Record r = Spell();
    Rolls rolls;
    r.power = 12;
    EXPECT_TRUE(Takes(r, m_pSource, *m_pTarget, rolls));
    r.power = 0x103;  // level 3
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, rolls));
    EXPECT_TRUE(m_pTarget->GetRepelledEffectQueue().size() == 1);
}

TEST_F(SaveAndResistTest, CreatureRefusalsImmunitiesAndLevelRange)
{
    Rolls rolls;
    m_pTarget->GetActiveStats().SetStat(83, 1);
    EXPECT_FALSE(Takes(Spell(13), m_pSource, *m_pTarget, rolls));
    EXPECT_TRUE(Takes(Spell(12), m_pSource, *m_pTarget, rolls));
    m_pTarget->GetActiveStats().SetStat(83, 0);
    EXPECT_TRUE(Takes(Spell(13), m_pSource, *m_pTarget, rolls));

    // Activity flag 3 clear: only opcode 212 takes hold.
    m_pTarget->SetActivityFlagC(false);
    EXPECT_FALSE(Takes(Spell(13), m_pSource, *m_pTarget, rolls));
    EXPECT_TRUE(Takes(Spell(212), m_pSource, *m_pTarget, rolls));
    m_pTarget->SetActivityFlagC(true);

    // The creature is of level 6.
    struct Case {
        uint32_t nMin, nMax;
        bool bTakes;
    } cases[] = {{0, 5, false}, {0, 6, true}, {7, 0, false}, {6, 0, true}, {0x10000, 0, true}};
    for (const Case& c : cases) {
        effect_writer::Record r = Spell();
        r.minLevel = c.nMin, r.maxLevel = c.nMax;
        std::unique_ptr<CGameEffect> p(Make(r, m_pSource));
        EXPECT_EQ(Takes(*p, *m_pTarget, rolls), c.bTakes) << c.nMin << " " << c.nMax;
        if (c.nMin > 0xFFFF) {
            EXPECT_EQ(p->GetRecord().m_nMinLevel, 0u);
        }
    }
    // Dice classes keep their words as dice: no level range.
    effect_writer::Record damage = Spell(12);
    damage.maxLevel = 1, damage.minLevel = 50;
    EXPECT_TRUE(Takes(damage, m_pSource, *m_pTarget, rolls));
}

// ---- magic resistance and the saving throws

using SavingThrowRollTest = EffectSavesFixture;

TEST_F(SavingThrowRollTest, BestStatisticChosenDeathBeforeSpell)
{
    CDerivedStats& s = m_pTarget->GetActiveStats();
    s.m_saveVsDeath = 10, s.m_saveVsSpell = 8;
    effect_writer::Record r = Spell();
    r.saveType = 5;
    Rolls rolls;
    rolls.b[0] = 12, rolls.b[4] = 7;
    EXPECT_TRUE(Takes(r, m_pSource, *m_pTarget, rolls));  // spell chosen: 7 < 8
    EXPECT_EQ(rolls.b[0], 0x80 | 12);                      // the death roll made its save on the way
    EXPECT_EQ(rolls.b[4], 7);
    // The spell roll makes it: saved, and reported by that roll.
    rolls.b[4] = 9;
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, rolls));
    EXPECT_EQ(rolls.b[0], 12);
    EXPECT_EQ(rolls.b[4], 0x80 | 9);
}

TEST_F(SavingThrowRollTest, MagicResistanceOneTextARoundAndNoSave)
{
    m_pTarget->GetActiveStats().m_resistMagic = 50;
    m_pTarget->GetActiveStats().m_saveVsSpell = 10;
    m_pGame->GetOptions().m_nEffectTextLevel = 1;
    effect_writer::Record r = Spell();
    r.flags = 1, r.saveType = 1;
    Rolls rolls;
    rolls.b[5] = 49;
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, rolls));
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, rolls));
    EXPECT_EQ(CountTexts(kMagicResistedText), 1u);
    EXPECT_EQ(rolls.b[5], 0x80 | 49);
    EXPECT_EQ(rolls.b[4], 20);  // no saving throw was tried
    EXPECT_TRUE(Lines().empty());

    Rolls fresh;
    fresh.b[5] = 50;  // not below the resistance
    fresh.b[4] = 1;
    EXPECT_TRUE(Takes(r, m_pSource, *m_pTarget, fresh));
    r.flags = 1 | 2;  // bypasses it
    fresh.b[5] = 0;
    EXPECT_TRUE(Takes(r, m_pSource, *m_pTarget, fresh));
    r.flags = 0;      // not subject to it
    EXPECT_TRUE(Takes(r, m_pSource, *m_pTarget, fresh));
    EXPECT_EQ(CountTexts(kMagicResistedText), 1u);
}

TEST_F(SavingThrowRollTest, OneRollSavesASpellsEffectsWithOneLine)
{
    m_pTarget->GetActiveStats().m_saveVsSpell = 8;
    m_pGame->GetOptions().m_nEffectTextLevel = 1;
    effect_writer::Record r = Spell();
    r.saveType = 1;
    Rolls rolls;
    rolls.b[4] = 15;
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, rolls));
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, rolls));
    const std::string strName(m_pTarget->GetName());
    EXPECT_EQ(Lines(), std::vector<std::string>{strName + "|Spell save : 15"});

    // Effect texts alone name the throw by its string; a dead creature says
    // nothing.
    m_pGame->GetOptions().m_nEffectTextLevel = 8;
    Rolls next;
    next.b[4] = 15;
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, next));
    EXPECT_EQ(CountTexts(int32_t(kSpellText)), 1u);
    m_pTarget->GetActiveStats().m_generalState |= 0x800;
    Rolls dead;
    dead.b[4] = 15;
    EXPECT_FALSE(Takes(r, m_pSource, *m_pTarget, dead));
    EXPECT_EQ(CountTexts(int32_t(kSpellText)), 1u);
    EXPECT_EQ(CountTexts(int32_t(kDeathText)), 0u);
}

// What moves the roll or the needed value: the effect's bonus, the
// specialist's school, the opcode-219 modifier against the source, improved
// invisibility. Spell save 10 is needed; the spell roll is 8.
TEST_F(SavingThrowRollTest, RollAndNeedAdjustments)
{
    struct Case {
        const char* pszWhat;
        uint32_t nKit;
        uint32_t nSchool;
        int32_t nSaveBonus;
        int32_t nModifier;  // opcode-219 entry against the source's race
        uint32_t nState;
        bool bTakes;
    } cases[] = {
        {"plain", 0, 1, 0, 0, 0, true},
        {"save bonus", 0, 1, 2, 0, 0, false},
        {"specialist of the school", 0x40, 1, 0, 0, 0, false},
        {"specialist of another school", 0x40, 2, 0, 0, 0, true},
        {"two school bits", 0xC0, 1, 0, 0, 0, true},
        {"modifier against the source", 0, 1, 0, 2, 0, false},
        {"improved invisibility", 0, 1, 0, 0, 0x400000, false},
    };
    for (const Case& c : cases) {
        CGameSprite* pTarget = Creature(CPoint(200, 200), c.nKit);
        CDerivedStats& s = pTarget->GetActiveStats();
        s.m_saveVsSpell = 10;
        s.m_generalState |= c.nState;
        if (c.nModifier != 0) {
            CSelectiveBonus bonus;
            bonus.m_type = CObjectSpecifier(0, 0, 1, 0, 0, 0, 0, -1);
            bonus.m_nValue = c.nModifier;
            s.m_saveBonuses.push_back(bonus);
        }
        effect_writer::Record r = Spell();
        r.saveType = 1, r.school = c.nSchool, r.saveBonus = c.nSaveBonus;
        Rolls rolls;
        rolls.b[4] = 8;
        EXPECT_EQ(Takes(r, m_pSource, *pTarget, rolls), c.bTakes) << c.pszWhat;
    }
}

TEST_F(SavingThrowRollTest, SecondSaveSetUnderOpcode322)
{
    m_pTarget->GetActiveStats().m_saveVsSpell = 10;
    effect_writer::Record r = Spell();
    r.saveType = 1 << 5, r.flags = 4;
    Rolls rolls;
    rolls.b[4] = 15;
    EXPECT_TRUE(Takes(r, m_pSource, *m_pTarget, rolls));  // no second set without 322
    m_pTarget->GetTimedEffectList().AddEffect(Make(Spell(322), m_pTarget));
    std::unique_ptr<CGameEffect> p(Make(r, m_pSource));
    EXPECT_FALSE(Takes(*p, *m_pTarget, rolls));
    EXPECT_EQ(p->GetRecord().m_nSaveType, 1u);
    r.flags = 0;  // only with resistance flag bit 2
    EXPECT_TRUE(Takes(r, m_pSource, *m_pTarget, rolls));
}

// ---- the repelled-effects queue

using RepelledQueueTest = EffectSavesFixture;

TEST_F(RepelledQueueTest, JoinsByTypeAndSourceDropsQueuedTexts)
{
    m_pTarget->GetActiveStats().m_spellLevelD[3] = {1, 5};
    Rolls rolls;
    CGameSprite* pOther = Creature(CPoint(500, 300));
    EXPECT_FALSE(Takes(Spell(), m_pSource, *m_pTarget, rolls));
    EXPECT_FALSE(Takes(Spell(2), m_pSource, *m_pTarget, rolls));  // same type and source: joins
    effect_writer::Record other = Spell();
    other.projectile = 7;
    EXPECT_FALSE(Takes(other, pOther, *m_pTarget, rolls));  // same text queued: dropped
    const CRepelledEffectQueue& queue = m_pTarget->GetRepelledEffectQueue();
    ASSERT_EQ(queue.size(), 1u);
    const CProjectile* pProjectile = queue.GetEntries().front()->m_pProjectile;
    ASSERT_NE(pProjectile, nullptr);
    EXPECT_EQ(pProjectile->GetProjectileType(), 5);  // the effects' type: number 6
    EXPECT_EQ(pProjectile->GetSourceId(), m_pSource->GetId());
    ASSERT_EQ(pProjectile->GetCarriedEffects().size(), 2u);
    for (const auto& pCopy : pProjectile->GetCarriedEffects()) {
        EXPECT_EQ(pCopy->GetSourceId(), m_pTarget->GetId());
        EXPECT_EQ(pCopy->GetSecondObjectId(), m_pTarget->GetId());
        EXPECT_EQ(pCopy->GetSourcePoint(), m_pTarget->GetPosition());
    }
}

TEST_F(RepelledQueueTest, OneBounceARoundBackAtItsSource)
{
    ASSERT_TRUE(visual_fixture::WriteVisualAnimation("SPSTURNI"));
    m_pTarget->GetActiveStats().m_values197 = {5};
    CGameSprite* pOther = Creature(CPoint(300, 500));
    Rolls rolls;
    EXPECT_FALSE(Takes(Spell(), m_pSource, *m_pTarget, rolls));
    EXPECT_FALSE(Takes(Spell(), pOther, *m_pTarget, rolls));  // no text either: dropped
    ASSERT_EQ(m_pTarget->GetRepelledEffectQueue().size(), 1u);

    // The AI update works the queue off on its save-outcome cycle, which
    // turns only while the clock runs.
    m_pTarget->AIUpdate();
    EXPECT_EQ(m_pTarget->GetRepelledEffectQueue().size(), 1u) << "the clock stands";
    m_pGame->GetWorldTimer().StartTime();
    m_pTarget->AIUpdate();
    EXPECT_TRUE(m_pTarget->GetRepelledEffectQueue().empty());
    // The plain projectile delivers the copy back to the source at once.
    const std::vector<fired_shots::CFiredShot> flying = fired_shots::Queued(Handler());
    ASSERT_EQ(flying.size(), 1u);
    EXPECT_EQ(flying[0].GetFiredTarget(), m_pSource->GetId());
    EXPECT_EQ(flying[0].GetFiredPoint(), m_pSource->GetPosition());
    EXPECT_EQ(flying[0].GetProjectileType(), 5);
    ASSERT_EQ(flying[0].GetCarriedEffects().size(), 1u);
    EXPECT_EQ(flying[0].m_deliveredTo, std::vector<int32_t>{m_pSource->GetId()});
    const auto fired = Queued<CMessageFireProjectile>();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0]->GetSource(), m_pTarget->GetId());
    const CVEFObject* pVisual = TurnedVisual();
    ASSERT_NE(pVisual, nullptr);
    EXPECT_EQ(pVisual->GetPosition(), m_pTarget->GetPosition());
    ASSERT_EQ(pVisual->GetComponents().size(), 1u);
    CGameObject* pCell = nullptr;
    ASSERT_EQ(CObjectTable::GetObject(pVisual->GetComponents()[0], pCell), 0);
    EXPECT_EQ(static_cast<CVEFVidCell*>(pCell)->GetDirection(),
              CGameSprite::GetDirection(m_pTarget->GetPosition(), m_pSource->GetPosition()));
    EXPECT_TRUE(DialogLines().empty());
    Handler().Update();

    // The next one waits for the cycle's turn, 25 updates after the last
    // (the protection set again: the update's pass rebuilt the block).
    m_pTarget->GetActiveStats().m_values197 = {5};
    EXPECT_FALSE(Takes(Spell(), m_pSource, *m_pTarget, rolls));
    for (int n = 1; n < 25; n++) {
        m_pTarget->AIUpdate();
        ASSERT_EQ(m_pTarget->GetRepelledEffectQueue().size(), 1u) << n;
    }
    m_pTarget->AIUpdate();
    EXPECT_TRUE(m_pTarget->GetRepelledEffectQueue().empty());
    Handler().Update();
}

TEST_F(RepelledQueueTest, SourceGoneBeforeProcessDropsTheEntry)
{
    m_pTarget->GetActiveStats().m_spellLevelD[3] = {1, 5};
    Rolls rolls;
    EXPECT_FALSE(Takes(Spell(), m_pSource, *m_pTarget, rolls));
    m_pSource->RemoveAndDelete();
    m_pTarget->GetRepelledEffectQueue().Process(*m_pTarget);
    EXPECT_TRUE(m_pTarget->GetRepelledEffectQueue().empty());
    EXPECT_TRUE(fired_shots::Queued(Handler()).empty());
    EXPECT_TRUE(DialogLines().empty());
    EXPECT_EQ(TurnedVisual(), nullptr);
}

// Projectile types that make no projectile (from 266 up, and 0xFFFFFFFF,
// whose number wraps to 0): the entry still names its source, says its
// text and wears the protection down, and bounces nothing.
TEST_F(RepelledQueueTest, TypeWithoutProjectileWearsDownWithoutBounce)
{
    for (uint32_t nType : {300u, 266u, 0xFFFFFFFFu}) {
        CGameSprite* pTarget = Creature(CPoint(200, 200));
        effect_writer::Record guard = Spell(201);
        guard.param1 = 5;
        pTarget->GetTimedEffectList().AddEffect(Make(guard, pTarget));
        pTarget->GetActiveStats().m_spellLevelD[3] = {1, 5};
        effect_writer::Record r = Spell();
        r.projectile = nType;
        Rolls rolls;
        EXPECT_FALSE(Takes(r, m_pSource, *pTarget, rolls));
        ASSERT_EQ(pTarget->GetRepelledEffectQueue().size(), 1u);
        EXPECT_EQ(pTarget->GetRepelledEffectQueue().GetEntries().front()->m_pProjectile, nullptr);
        pTarget->GetRepelledEffectQueue().Process(*pTarget);
        EXPECT_EQ(pTarget->GetTimedEffectList().front()->GetParam1(), 2u) << nType;
        EXPECT_TRUE(fired_shots::Queued(Handler()).empty());
        EXPECT_EQ(TurnedVisual(), nullptr);
    }
    EXPECT_EQ(DialogLines(), std::vector<std::string>(3, "The spell breaks upon a ward."));
}

TEST_F(RepelledQueueTest, AbsorbedLevelsAreGivenBack)
{
    // A wizard with one spent spell at each of levels 2, 3 and 4.
    cre_writer::Creature c;
    c.klass = 1, c.levels[0] = 12;
    for (uint16_t nLevel = 0; nLevel < 4; nLevel++) {
        cre_writer::MemorizationInfo info;
        info.level = nLevel, info.memorizable = 2, info.afterEffects = 2;
        info.index = uint32_t(c.memorized.size());
        if (nLevel > 0) {
            c.memorized.push_back({"OSBOLT" + std::to_string(nLevel + 1), 0, 0});
            info.count = 1;
        }
        c.infos.push_back(info);
    }
    std::vector<uint8_t> bytes = cre_writer::Write(c);
    auto* pWizard = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "saves");
    pWizard->AddToArea(m_pArea, CPoint(250, 250), 0, CGameArea::kListFront);
    pWizard->GetActiveStats().m_spellLevelE[3] = {1, 4};
    effect_writer::Record guard = Spell(259);
    guard.param1 = 4;
    pWizard->GetEquippedEffectList().AddEffect(Make(guard, pWizard));
    Rolls rolls;
    EXPECT_FALSE(Takes(Spell(), m_pSource, *pWizard, rolls));
    m_pGame->GetWorldTimer().StartTime();
    pWizard->GetRepelledEffectQueue().Process(*pWizard);
    EXPECT_EQ(pWizard->GetEquippedEffectList().front()->GetParam1(), 1u);
    EXPECT_TRUE(fired_shots::Queued(Handler()).empty());  // absorbed: no bounce
    // The spell of the blocked effect's level, the highest at most that, is back.
    std::vector<uint16_t> flags;
    for (int nLevel = 1; nLevel <= 3; nLevel++)
        flags.push_back(pWizard->GetMemorizedSpellMage(nLevel, 0)->m_wFlags);
    EXPECT_EQ(flags, (std::vector<uint16_t>{0, 1, 0}));
}

// ---- the immunity effects

using ImmunityEffectTest = EffectSavesFixture;

TEST_F(ImmunityEffectTest, EffectAndIconImmunitiesStopTheirEffects)
{
    // The creature takes the immunities through its own list.
    effect_writer::Record poison = Spell(101);
    poison.param2 = 25;
    effect_writer::Record icon = Spell(169);
    icon.param2 = 6;
    effect_writer::Record none = Spell(101);
    none.param2 = 318;  // no class: no pattern
    for (const effect_writer::Record& r : {poison, icon, none})
        m_pTarget->AddEffect(Make(r, m_pTarget), 1, 0, 1);
    ASSERT_EQ(m_pTarget->GetTimedEffectList().size(), 3u);
    EXPECT_EQ(m_pTarget->GetActiveStats().m_effectImmunities.size(), 2u);

    Rolls rolls;
    for (uint32_t nParam : {0u, 7u, 1000u}) {
        effect_writer::Record p = Spell(25);
        p.param1 = nParam, p.param2 = nParam, p.timing = 0, p.duration = nParam;
        EXPECT_FALSE(Takes(p, m_pSource, *m_pTarget, rolls)) << nParam;
    }
    effect_writer::Record shown = Spell(142);
    shown.param2 = 6;
    EXPECT_FALSE(Takes(shown, m_pSource, *m_pTarget, rolls));
    shown.param2 = 7;
    EXPECT_TRUE(Takes(shown, m_pSource, *m_pTarget, rolls));
    EXPECT_TRUE(Takes(Spell(24), m_pSource, *m_pTarget, rolls));
}

TEST_F(ImmunityEffectTest, ListsOfProjectilesCreaturesAndSpellLevels)
{
    struct Case {
        uint32_t nOpcode, nParam1, nParam2;
    } cases[] = {{83, 0, 44}, {100, 1, 4}, {100, 9, 12}, {102, 10, 0}, {102, 0xFFFFFFFF, 0}, {102, 9, 0}};
    for (const Case& c : cases) {
        effect_writer::Record r = Spell(c.nOpcode);
        r.param1 = c.nParam1, r.param2 = c.nParam2;
        std::unique_ptr<CGameEffect> p(Make(r, m_pTarget));
        EXPECT_EQ(p->ApplyEffect(*m_pTarget), 1);
        EXPECT_FALSE(p->IsDone());
    }
    const CDerivedStats& s = m_pTarget->GetDerivedStats();
    EXPECT_EQ(s.m_projectileImmunities, std::vector<uint32_t>{44});
    // Only level 9 of the three levels given is a level.
    for (int n = 0; n < CDerivedStats::kSpellLevels; n++)
        EXPECT_EQ(s.m_spellLevelA[n], n == 9 ? 1u : 0u) << n;
    ASSERT_EQ(s.m_creatureProtections.size(), 2u);
    EXPECT_EQ(s.m_creatureProtections[0].GetRace(), 1);
    EXPECT_EQ(s.m_creatureProtections[0].GetInstance(), -1);
    // Second parameter 4 and first parameter 1: creatures of race 1.
    const CSpecifierList first = {s.m_creatureProtections[0]};
    EXPECT_TRUE(CDerivedStats::IsProtectedFrom(first, m_pSource->GetAIType()));
    CGameSprite* pOtherRace = Creature(CPoint(500, 500), 0, 2);
    EXPECT_FALSE(CDerivedStats::IsProtectedFrom(first, pOtherRace->GetAIType()));
    // An unknown field leaves the specifier empty.
    EXPECT_EQ(s.m_creatureProtections[1].GetRace(), 0);
    EXPECT_EQ(s.m_creatureProtections[1].GetClass(), 0);
}

// ---- the protections' own entries, filled by their effects

using ProtectionEntryTest = EffectSavesFixture;

TEST_F(ProtectionEntryTest, EachEffectWritesItsEntryAndIcon)
{
    struct Case {
        uint32_t nOpcode, nParam1, nParam2;
        uint32_t nIcon;  // 0: none
        std::function<bool(const CDerivedStats&)> written;
    };
    const std::vector<Case> cases = {
        {197, 0, 44, 0, [](const CDerivedStats& s) { return s.m_values197 == std::vector<uint32_t>{44}; }},
        {198, 0, 318, 67, [](const CDerivedStats& s) { return s.m_effects198.empty(); }},
        {198, 0, 0x10019, 67, [](const CDerivedStats& s) { return s.m_effects198.size() == 1; }},
        {199, 4, 0, 67, [](const CDerivedStats& s) { return s.m_spellLevelB[4] == 1; }},
        {199, 10, 0, 0, [](const CDerivedStats& s) { return std::count(s.m_spellLevelB, s.m_spellLevelB + 10, 1u) == 0; }},
        {200, 5, 3, 65, [](const CDerivedStats& s) { return s.m_spellLevelC[3].m_nFirst == 1 && s.m_spellLevelC[3].m_nSecond == 5; }},
        {201, 2, 9, 67, [](const CDerivedStats& s) { return s.m_spellLevelD[9].m_nFirst == 1 && s.m_spellLevelD[9].m_nSecond == 2; }},
        {201, 2, 10, 0, [](const CDerivedStats&) { return true; }},
        {202, 0, 2, 67, [](const CDerivedStats& s) { return s.m_values202 == std::vector<uint32_t>{2}; }},
        {203, 0, 5, 67, [](const CDerivedStats& s) { return s.m_values203 == std::vector<uint32_t>{5}; }},
        {204, 0, 2, 0, [](const CDerivedStats& s) { return s.m_values204 == std::vector<uint32_t>{2}; }},
        {205, 0, 5, 0, [](const CDerivedStats& s) { return s.m_values205 == std::vector<uint32_t>{5}; }},
        {206, 0, 0, 0, [](const CDerivedStats& s) { return s.m_resRefs206.size() == 1 && s.m_resRefs206[0].m_nValue == 0xFFFFFFFFu; }},
        {206, 777, 0, 0, [](const CDerivedStats& s) { return s.m_resRefs206.size() == 1 && s.m_resRefs206[0].m_nValue == 777; }},
        {207, 5, 0, 0, [](const CDerivedStats& s) { return s.m_resRefs207.size() == 1 && s.m_resRefs207[0].m_nValue == 0xFFFFFFFFu; }},
        {223, 4, 2, 73, [](const CDerivedStats& s) { return s.m_pairs223.size() == 1 && s.m_pairs223[0].m_nFirst == 2 && s.m_pairs223[0].m_nSecond == 4; }},
        {226, 4, 5, 73, [](const CDerivedStats& s) { return s.m_pairs226.size() == 1; }},
        {227, 4, 2, 67, [](const CDerivedStats& s) { return s.m_pairs227.size() == 1; }},
        {228, 4, 5, 67, [](const CDerivedStats& s) { return s.m_pairs228.size() == 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nOpcode << " " << c.nParam1 << " " << c.nParam2);
        CGameSprite* pTarget = Creature(CPoint(200, 200));
        effect_writer::Record r = Spell(c.nOpcode);
        r.param1 = c.nParam1, r.param2 = c.nParam2, r.resource = "OSPELL1";
        std::unique_ptr<CGameEffect> p(Make(r, pTarget));
        CDerivedStats& s = pTarget->GetDerivedStats();
        EXPECT_EQ(p->ApplyEffect(*pTarget), 1);
        EXPECT_FALSE(p->IsDone());
        EXPECT_TRUE(c.written(s));
        if (c.nOpcode == 198 && !s.m_effects198.empty())
            EXPECT_EQ(s.m_effects198[0]->GetOpcode(), 25);
        if (c.nOpcode == 206 || c.nOpcode == 207) {
            const CResRefValueList& list = c.nOpcode == 206 ? s.m_resRefs206 : s.m_resRefs207;
            EXPECT_EQ(list[0].m_resRef.GetResRefStr(), "OSPELL1");
        }
        for (uint32_t nIcon : {65u, 67u, 73u})
            EXPECT_EQ(pTarget->HasPortraitIcon(nIcon), nIcon == c.nIcon) << nIcon;
    }
    // Spent counts end the counting effects.
    for (uint32_t nOpcode : {200u, 201u, 223u, 226u, 227u, 228u}) {
        effect_writer::Record r = Spell(nOpcode);
        r.param1 = 0, r.param2 = 3;
        std::unique_ptr<CGameEffect> p(Make(r, m_pTarget));
        p->ApplyEffect(*m_pTarget);
        EXPECT_TRUE(p->IsDone()) << nOpcode;
    }
}

TEST_F(ProtectionEntryTest, TurnedOrStoppedChargesOnceADeliveryAndEnds)
{
    effect_writer::Record guard = Spell(200);
    guard.param1 = 5, guard.param2 = 3, guard.timing = 9;
    m_pTarget->AddEffect(Make(guard, m_pTarget), 1, 0, 1);
    ASSERT_EQ(m_pTarget->GetActiveStats().m_spellLevelC[3].m_nFirst, 1u);
    Rolls rolls;
    for (uint32_t nOpcode : {12u, 17u, 25u})
        EXPECT_FALSE(Takes(Spell(nOpcode), m_pSource, *m_pTarget, rolls));
    ASSERT_EQ(m_pTarget->GetRepelledEffectQueue().size(), 1u);
    m_pTarget->GetRepelledEffectQueue().Process(*m_pTarget);
    const CGameEffect* pGuard = m_pTarget->GetTimedEffectList().GetEffect(200);
    ASSERT_NE(pGuard, nullptr);
    EXPECT_EQ(int32_t(pGuard->GetParam1()), 2);
    Handler().FlushQueue();

    // A later spell still meets the pair the last pass wrote.
    EXPECT_FALSE(Takes(Spell(), m_pSource, *m_pTarget, rolls));
    m_pTarget->GetRepelledEffectQueue().Process(*m_pTarget);
    EXPECT_EQ(int32_t(pGuard->GetParam1()), -1);
    Handler().FlushQueue();
    m_pTarget->SetEvaluateEffects(true);
    m_pTarget->ProcessEffectList();
    EXPECT_EQ(m_pTarget->GetTimedEffectList().GetEffect(200), nullptr);
    size_t nSounds = 0;
    for (const CMessagePlaySound* pSound : Queued<CMessagePlaySound>())
        nSounds += pSound->GetSound().GetResRefStr() == "EFF_E02" && pSound->GetTarget() == m_pTarget->GetId();
    EXPECT_EQ(nSounds, 1u);
}

TEST_F(ProtectionEntryTest, TurnedOrStoppedWearsDownTheRightCounters)
{
    struct Case {
        const char* pszWhat;
        std::vector<std::pair<uint32_t, uint32_t>> guards;  // opcode, second parameter
        std::vector<int32_t> after;                         // their first parameters
    };
    const std::vector<Case> cases = {
        {"two level pairs", {{200, 3}, {200, 4}}, {7, 7}},
        {"227 charges 223", {{227, 2}, {223, 9}}, {10, 7}},
        {"228 charges 226", {{228, 5}, {226, 9}}, {10, 7}},
        {"204 never charges", {{204, 2}, {201, 9}}, {10, 10}},
        {"205 never charges", {{205, 5}, {201, 9}}, {10, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        CGameSprite* pTarget = Creature(CPoint(200, 200));
        for (const auto& [nOpcode, nParam2] : c.guards) {
            effect_writer::Record guard = Spell(nOpcode);
            guard.param1 = 10, guard.param2 = nParam2, guard.timing = 9;
            pTarget->AddEffect(Make(guard, pTarget), 1, 0, 1);
        }
        Rolls rolls;
        EXPECT_FALSE(Takes(Spell(), m_pSource, *pTarget, rolls));
        pTarget->GetRepelledEffectQueue().Process(*pTarget);
        std::vector<int32_t> after;
        for (const auto& pEffect : pTarget->GetTimedEffectList())
            after.push_back(int32_t(pEffect->GetParam1()));
        EXPECT_EQ(after, c.after);
        Handler().FlushQueue();
    }
}

TEST_F(ProtectionEntryTest, TurnedOrStoppedPassesLevelsForBitTwoAndOwnSpells)
{
    // Bit 2 passes the level protections of 199-201 but not a school entry.
    for (uint32_t nOpcode : {199u, 200u, 201u, 202u}) {
        CGameSprite* pTarget = Creature(CPoint(200, 200));
        effect_writer::Record guard = Spell(nOpcode);
        guard.param1 = nOpcode == 199 ? 3 : 5, guard.param2 = nOpcode == 202 ? 2 : 3, guard.timing = 9;
        pTarget->AddEffect(Make(guard, pTarget), 1, 0, 1);
        effect_writer::Record offered = Spell();
        offered.flags = 4;
        Rolls rolls;
        EXPECT_EQ(Takes(offered, m_pSource, *pTarget, rolls), nOpcode != 202) << nOpcode;
        pTarget->GetRepelledEffectQueue().Clear();
    }
    // A creature's own spell meets only 226 and 206 of these.
    for (uint32_t nOpcode : {197u, 199u, 200u, 201u, 202u, 203u, 204u, 205u, 207u, 223u, 227u, 228u, 226u, 206u}) {
        CGameSprite* pTarget = Creature(CPoint(200, 200));
        effect_writer::Record guard = Spell(nOpcode);
        guard.param1 = nOpcode == 199 ? 3 : nOpcode == 206 ? 0 : 5;
        guard.param2 = nOpcode == 197 ? 5 : (nOpcode == 202 || nOpcode == 204 || nOpcode == 223 || nOpcode == 227) ? 2
                     : (nOpcode == 203 || nOpcode == 205 || nOpcode == 226 || nOpcode == 228) ? 5 : 3;
        guard.resource = "OSPELL1", guard.timing = 9;
        pTarget->AddEffect(Make(guard, pTarget), 1, 0, 1);
        Rolls rolls;
        EXPECT_FALSE(Takes(Spell(), m_pSource, *pTarget, rolls)) << nOpcode << " stops another's";
        pTarget->GetRepelledEffectQueue().Clear();
        EXPECT_EQ(Takes(Spell(), pTarget, *pTarget, rolls), nOpcode != 226 && nOpcode != 206) << nOpcode;
        pTarget->GetRepelledEffectQueue().Clear();
    }
}

TEST_F(ProtectionEntryTest, TurnedOrStoppedByATemplateOfTheNamedOpcode)
{
    effect_writer::Record guard = Spell(198);
    guard.param2 = 318, guard.timing = 9;   // a named opcode with no class: nothing kept
    m_pTarget->AddEffect(Make(guard, m_pTarget), 1, 0, 1);
    guard.param2 = 17;
    m_pTarget->AddEffect(Make(guard, m_pTarget), 1, 0, 1);
    ASSERT_EQ(m_pTarget->GetActiveStats().m_effects198.size(), 1u);
    Rolls rolls;
    EXPECT_FALSE(Takes(Spell(17), m_pSource, *m_pTarget, rolls));
    m_pTarget->GetRepelledEffectQueue().Clear();
    EXPECT_TRUE(Takes(Spell(12), m_pSource, *m_pTarget, rolls));
}

}  // namespace
