// Wild casting surges rolled by a caster in a code-built area: the roll and
// its modifiers, the outcome table with the rule table "WILDMAG" behind it,
// extra rolls, targets, and the lines, visuals and casts each roll leaves.
// Spells come from the spell writer; the generator is seeded and the queued
// messages run through the real handler.
#include "script/spell_fixture.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "area/search_bitmap.h"
#include "creature/SpellLink.h"
#include "effects/GameEffectList.h"
#include "foundation/Numeric.h"
#include "game/ObjectTable.h"
#include "projectile/VEFObject.h"
#include "game/rule_tables.h"
#include "screens/world/ScreenWorld.h"
#include "projectile/visual_fixture.h"

namespace {

constexpr int32_t kSurgeTextBase = 1000;  // the text of roll r is 1000 + r
constexpr int32_t kSurgeTextDefault = 4242;

class SurgeTest : public SpellTest {
protected:
    void WriteInstallationMore() override
    {
        std::vector<rule_tables::Row> rows;
        for (int r = 1; r <= 100; r++)
            rows.push_back({std::to_string(r), "OSSURGE", std::to_string(kSurgeTextBase + r)});
        WriteOverride("WILDMAG.2da",
                      rule_tables::TwoDA(std::to_string(kSurgeTextDefault), {"SPELL", "TEXT"}, rows));
        WriteSpell("OSWILD", OneAbility({2}));
        WriteSpell("OSSURGE", OneAbility({2}));
        WriteSpell("SPWM109", OneAbility({2}));
        spl_writer::Spell proof = OneAbility({2});
        proof.abilities[0].effects[0].opcode = 32;
        WriteSpell("OSPROOF", proof);
    }

    void SetUp() override
    {
        SpellTest::SetUp();
        ASSERT_TRUE(visual_fixture::WriteVisualAnimation("SPFLESHS"));
        SeedRandom(31);
        m_pArea = &search_bitmap::MakeSeenArea(*m_pGame, "OSWARP", search_bitmap::Grid(80, 60, 1), 1280, 720);
        World().SetForcedSurge(0);
    }
    void TearDown() override
    {
        World().SetForcedSurge(0);
        SpellTest::TearDown();
    }

    CScreenWorld& World() { return *m_pApp->GetWorldScreen(); }

    CGameSprite* Caster(uint8_t nLevel = 1, uint32_t nKit = 0)
    {
        cre_writer::Creature c;
        c.klass = 1;
        c.levels[0] = nLevel;
        c.kit = nKit;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "wild caster");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        return pSprite;
    }

    // What one surge left: the rolls' texts, the spells fired (by the
    // parent of their first carried effect) with their target ids, and
    // whether the closing visual went out.
    struct CSurge {
        std::vector<int32_t> texts;
        std::vector<std::pair<std::string, int32_t>> casts;
        size_t visuals = 0;   // opcode-215 effects on the caster
        bool bClosed = false; // one more "SPFLESHS" visual in the area
        int32_t nLastRoll = 0;
    };

    CSurge Surge(CGameSprite& caster, const char* pszSpell, CGameObject* pTarget, int32_t nLevelFlag = 0)
    {
        CSpellLink spell(Spell(pszSpell));
        const int32_t nMode = m_pGame->GetGameMode().m_nMode;
        m_pGame->GetGameMode().m_nMode = CGameMode::kModeDialog;  // hold the lines back to read them
        const size_t nLines = caster.GetDeferredFeedback().size();
        const size_t nFired = FiredCount();
        const size_t nClosing = ClosingVisuals();
        CSurge out;
        EXPECT_EQ(caster.RollCastingSurge(spell, pTarget, CPoint(400, 300), nLevelFlag), -1);
        RunMessages();
        m_pGame->GetGameMode().m_nMode = nMode;
        for (size_t i = nLines; i < caster.GetDeferredFeedback().size(); i++) {
            const CGameSprite::CFeedbackRecord& line = caster.GetDeferredFeedback()[i];
            if (line.m_nKind == 52260)
                out.texts.push_back(line.m_nD);
        }
        const std::vector<fired_shots::CFiredShot> flying = Fired();
        for (size_t i = nFired; i < flying.size(); i++) {
            const auto& carried = flying[i].GetCarriedEffects();
            out.casts.push_back({carried.empty() ? "" : carried[0]->GetParentResRef(), flying[i].GetFiredTarget()});
        }
        for (const auto& pEffect : caster.GetTimedEffectList())
            out.visuals += pEffect->GetOpcode() == 215 ? 1 : 0;
        out.nLastRoll = caster.GetLastSurgeRoll();
        out.bClosed = ClosingVisuals() == nClosing + 1;
        return out;
    }

    // Every roll far below 1: each casts the spell and owes no other.
    static void SinkRolls(CGameSprite& sprite) { AddEffect(sprite, 281, uint32_t(-300), 0); }

    size_t ClosingVisuals() const
    {
        size_t n = 0;
        for (int32_t nId : CObjectTable::GetIdsInArea(m_pArea)) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) != 0)
                continue;
            if (auto* pVisual = dynamic_cast<CVEFObject*>(pObject); pVisual != nullptr && pVisual->GetResRef() == Spell("SPFLESHS"))
                n++;
        }
        return n;
    }

    static void AddEffect(CGameSprite& sprite, uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2)
    {
        CItemEffectRecord record;
        InitItemEffect(record, nOpcode);
        record.m_nParam1 = nParam1;
        record.m_nParam2 = nParam2;
        record.m_nTiming = 0;
        record.m_nDuration = 1000;
        sprite.AddEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1));
    }

    // A seed whose first d100 is nDraw (0..99).
    static uint32_t SeedForFirstDraw(int32_t nDraw)
    {
        for (uint32_t nSeed = 1;; nSeed++) {
            SeedRandom(nSeed);
            if (RandomRange(100) == nDraw) {
                SeedRandom(nSeed);
                return nSeed;
            }
        }
    }
};

using SurgeRoll = SurgeTest;
using SurgeOutcome = SurgeTest;

}  // namespace

// A surge-proof ability takes every roll as 100: the spell goes out as it
// is, with the text of the table's last row, a visual and the closing one.
// The opcode-280 effect that asked for the surge is used up.
TEST_F(SurgeRoll, SurgeProofAbilityRollsHundred)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    AddEffect(*pCaster, 280, 0, 1);
    World().SetForcedSurge(48);  // the forced roll wins over the debug number
    const CSurge surge = Surge(*pCaster, "OSPROOF", pTarget);
    EXPECT_EQ(surge.nLastRoll, 100);
    EXPECT_EQ(surge.texts, std::vector<int32_t>{kSurgeTextBase + 100});
    ASSERT_EQ(surge.casts.size(), 1u);
    EXPECT_EQ(surge.casts[0].first, "OSPROOF");
    EXPECT_EQ(surge.casts[0].second, pTarget->GetId());
    EXPECT_EQ(surge.visuals, 1u);
    EXPECT_TRUE(surge.bClosed);
    for (const auto& pEffect : pCaster->GetTimedEffectList())
        EXPECT_NE(pEffect->GetOpcode(), 280);
}

// Statistic 154 (set here by an opcode-281 effect) adds to the roll: 10 and
// a d100 of 95 make 105, which casts the spell with the table's default
// text.
TEST_F(SurgeRoll, StatisticAddsToTheRoll)
{
    CGameSprite* pCaster = Caster();
    AddEffect(*pCaster, 281, 10, 1);
    ASSERT_EQ(pCaster->GetActiveStats().GetStat(154), 10);
    SeedForFirstDraw(94);
    const CSurge surge = Surge(*pCaster, "OSWILD", nullptr);
    EXPECT_EQ(surge.nLastRoll, 105);
    EXPECT_EQ(surge.texts, std::vector<int32_t>{kSurgeTextDefault});
    ASSERT_EQ(surge.casts.size(), 1u);
    // Cast at the point: the plain projectile there hands its effects to
    // nobody, so only the shot itself is seen.
    EXPECT_EQ(surge.casts[0].second, -1);
}

// A wild mage's arcane level adds to the roll (at least 1) when the level
// flag is set; nothing without the flag or the kit.
TEST_F(SurgeRoll, WildMageLevelAdds)
{
    const struct {
        uint8_t nLevel;
        uint32_t nKit;
        int32_t nFlag;
        int32_t nAdded;
    } cases[] = {
        {1, 0x80000000, 1, 1}, {12, 0x80000000, 1, 12}, {12, 0x80000000, 0, 0}, {12, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nLevel) << " " << c.nKit << " " << c.nFlag);
        CGameSprite* pCaster = Caster(c.nLevel, c.nKit);
        SinkRolls(*pCaster);
        SeedRandom(7);
        const int32_t nPlain = Surge(*pCaster, "OSWILD", nullptr, 0).nLastRoll;
        SeedRandom(7);
        const int32_t nRoll = Surge(*pCaster, "OSWILD", nullptr, c.nFlag).nLastRoll;
        EXPECT_EQ(nRoll - nPlain, c.nAdded);
        pCaster->RemoveFromArea();
    }
}

// The debug number 48 makes the first roll 24 (two extra rolls, no visual);
// the next two are fresh rolls, which statistic 154 keeps below 1.
TEST_F(SurgeRoll, DebugNumberSetsOnlyTheFirstRoll)
{
    CGameSprite* pCaster = Caster();
    SinkRolls(*pCaster);
    World().SetForcedSurge(48);
    const CSurge surge = Surge(*pCaster, "OSWILD", nullptr);
    ASSERT_EQ(surge.texts.size(), 3u);
    EXPECT_EQ(surge.texts[0], kSurgeTextBase + 24);
    EXPECT_EQ(surge.texts[1], kSurgeTextDefault);
    EXPECT_EQ(surge.texts[2], kSurgeTextDefault);
    EXPECT_EQ(surge.casts.size(), 2u);
    EXPECT_EQ(surge.visuals, 2u);
    EXPECT_LE(surge.nLastRoll, 0);
    EXPECT_EQ(World().GetForcedSurge(), 48);
}

// The debug key steps by 2, wraps above 201 and shows half the byte.
TEST_F(SurgeRoll, DebugKeySteps)
{
    World().SetForcedSurge(198);
    EXPECT_EQ(std::string(World().StepForcedSurge()), "Surge Number 100");
    EXPECT_EQ(World().GetForcedSurge(), 200);
    World().StepForcedSurge();
    EXPECT_EQ(World().GetForcedSurge(), 0);
}

// Roll 24 owes two rolls and roll 63 four more: seven in all while no
// other roll owes any.
TEST_F(SurgeOutcome, ExtraRollsAddUp)
{
    auto owes = [](int32_t r) { return r == 24 || r == 46 || r == 51 || r == 63; };
    CGameSprite* pCaster = Caster();
    World().SetForcedSurge(48);
    bool bFound = false;
    for (uint32_t nSeed = 1; nSeed < 5000 && !bFound; nSeed++) {
        SeedRandom(nSeed);
        RandomRange(100);  // the first roll's draw, which the debug number replaces
        if (RandomRange(100) != 62)
            continue;
        SeedRandom(nSeed);
        const CSurge surge = Surge(*pCaster, "OSWILD", nullptr);
        ASSERT_GE(surge.texts.size(), 2u);
        EXPECT_EQ(surge.texts[1], kSurgeTextBase + 63);
        bool bOthers = false;
        for (size_t i = 2; i < surge.texts.size(); i++)
            bOthers = bOthers || owes(surge.texts[i] - kSurgeTextBase);
        if (bOthers)
            continue;
        bFound = true;
        EXPECT_EQ(surge.texts.size(), 7u);
    }
    EXPECT_TRUE(bFound);
}

// Roll 13 sends the table spell to the target object; with only a point
// and nobody else in hearing range a random object is looked for.
TEST_F(SurgeOutcome, TableSpellAtTargetOrRandom)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    World().SetForcedSurge(26);
    CSurge surge = Surge(*pCaster, "OSWILD", pTarget);
    EXPECT_EQ(surge.texts, std::vector<int32_t>{kSurgeTextBase + 13});
    ASSERT_EQ(surge.casts.size(), 1u);
    EXPECT_EQ(surge.casts[0].first, "OSSURGE");
    EXPECT_EQ(surge.casts[0].second, pTarget->GetId());

    pTarget->RemoveFromArea();
    m_pArea->UpdateObjectLists();
    surge = Surge(*pCaster, "OSWILD", nullptr);
    ASSERT_EQ(surge.casts.size(), 1u);
    EXPECT_EQ(surge.casts[0].first, "OSSURGE");
    // The caster hears itself: the only object in range.
    EXPECT_EQ(surge.casts[0].second, pCaster->GetId());
}

// Roll 96 casts the spell being cast twice at the target.
TEST_F(SurgeOutcome, NinetySixCastsTwice)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    World().SetForcedSurge(192);
    const CSurge surge = Surge(*pCaster, "OSWILD", pTarget);
    const std::pair<std::string, int32_t> atTarget{"OSWILD", pTarget->GetId()};
    EXPECT_EQ(surge.casts, (std::vector<std::pair<std::string, int32_t>>{atTarget, atTarget}));
}

// Roll 51 indoors changes no weather: text 31740, no visual, two more rolls.
TEST_F(SurgeOutcome, FiftyOneIndoorsRollsAgain)
{
    CGameSprite* pCaster = Caster();
    m_pArea->SetAreaType(0);
    SinkRolls(*pCaster);
    World().SetForcedSurge(102);
    const CSurge surge = Surge(*pCaster, "OSWILD", nullptr);
    EXPECT_EQ(surge.texts, (std::vector<int32_t>{31740, kSurgeTextDefault, kSurgeTextDefault}));
    EXPECT_EQ(surge.visuals, 2u);
    EXPECT_EQ(World().GetWeather().GetKind(), 0);
}

// Every roll of 1 to 100 in a single-player game, outdoors or not, with a
// target object beside the caster: the first roll's text, the spells that
// go out and where (C the caster, T the target, P a point or anyone), and
// the visuals on the caster. Each roll a row owes more of is sunk below 1,
// casting the spell being cast at the target with a visual.
TEST_F(SurgeOutcome, EveryRollByItsRow)
{
    CGameSprite* pCaster = Caster();
    CGameSprite* pTarget = Stand(CPoint(300, 200));
    m_pArea->SetAreaType(0);
    SinkRolls(*pCaster);
    struct Row {
        std::vector<int> rolls;
        std::vector<std::string> casts;  // spell "@" where; "*" any spell
        size_t nVisuals;
        int32_t nText = 0;               // 0: the table's text of the roll
    };
    const std::string table = "OSSURGE", own = "OSWILD";
    const std::vector<Row> rows = {
        {{1, 2, 3, 4, 5, 7, 8, 14, 15, 16, 17, 20, 22, 27, 28, 32, 36, 37, 38, 40, 41, 42, 43, 47, 70, 92, 74},
         {table + "@C"}, 1},
        {{10, 11, 19}, {table + "@C"}, 0},
        {{12, 23, 29, 30, 44, 45, 50, 54, 57, 59, 61, 62, 64, 87, 98, 83, 84, 13, 18, 53, 66, 67, 69, 75, 77, 78,
          79, 80, 81, 82, 85, 86, 89, 91, 93, 94, 95, 68, 72, 25, 34},
         {table + "@T"}, 1},
        {{33, 71, 76, 26, 88}, {table + "@T"}, 0},
        {{52, 55}, {own + "@T", table + "@T"}, 1},
        {{56, 58, 60, 97, 99, 90, 39, 73, 100}, {own + "@T"}, 1},
        {{6, 31}, {own + "@C"}, 1},
        {{35}, {"*@T"}, 0},
        {{48}, {own + "@P"}, 1},
        {{21}, {own + "@C", own + "@T"}, 0},
        {{96}, {own + "@T", own + "@T"}, 1},
        // A spell of the same level by number: the caster's spell has none,
        // so the name made is no spell and nothing goes out.
        {{65}, {}, 1},
        {{24, 46}, {own + "@T", own + "@T"}, 2},
        {{63}, {own + "@T", own + "@T", own + "@T", own + "@T"}, 5},
        {{49}, {}, 1},
        {{51}, {own + "@T", own + "@T"}, 2, 31740},
        // A shot at a point delivers nothing yet, so no spell's name is seen.
        {{9}, {"@P"}, 0, 31725},
    };
    std::set<int> covered;
    auto visuals = [&] {
        size_t n = 0;
        for (const auto& pEffect : pCaster->GetTimedEffectList())
            n += pEffect->GetOpcode() == 215 ? 1 : 0;
        return n;
    };
    for (const Row& row : rows) {
        for (int nRoll : row.rolls) {
            SCOPED_TRACE(nRoll);
            covered.insert(nRoll);
            World().SetForcedSurge(2 * nRoll);
            const size_t nBefore = visuals();
            const CSurge surge = Surge(*pCaster, "OSWILD", pTarget);
            ASSERT_FALSE(surge.texts.empty());
            EXPECT_EQ(surge.texts[0], row.nText != 0 ? row.nText : kSurgeTextBase + nRoll);
            std::vector<std::string> casts;
            for (const auto& [name, nId] : surge.casts) {
                const char* pszWhere = nId == pCaster->GetId() ? "C" : nId == pTarget->GetId() ? "T" : "P";
                const bool bAny = std::count(row.casts.begin(), row.casts.end(), std::string("*@") + pszWhere) != 0;
                casts.push_back((bAny ? std::string("*") : name) + "@" + pszWhere);
            }
            std::vector<std::string> expected = row.casts;
            // A random object may be either of the two beside the point.
            if (expected.size() == 1 && expected[0] == own + "@P" && casts.size() == 1 && casts[0] != own + "@P")
                expected[0] = casts[0];
            std::sort(casts.begin(), casts.end());
            std::sort(expected.begin(), expected.end());
            EXPECT_EQ(casts, expected);
            EXPECT_EQ(visuals() - nBefore, row.nVisuals);
        }
    }
    EXPECT_EQ(covered.size(), 100u) << "every roll has its row";
}

// The surge's visual asks only whether its name makes a cell: that answer
// must be the one making the cell gives, for a whole header, one a byte
// short, a missing resource and an empty name.
TEST_F(SurgeRoll, VisualCellCheckAgreesWithMakingTheCell)
{
    std::vector<uint8_t> vvc(0x9C, 0);
    ASSERT_TRUE(WriteResourceFile("override", "OSWHOLE", RES_TYPE_VVC, vvc.data(), uint32_t(vvc.size())));
    ASSERT_TRUE(WriteResourceFile("override", "OSSHORT", RES_TYPE_VVC, vvc.data(), uint32_t(vvc.size() - 1)));
    const struct {
        const char* pszName;
        bool bCell;
    } cases[] = {{"OSWHOLE", true}, {"OSSHORT", false}, {"OSABSENT", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszName);
        const CVidCellResLink link(Spell(c.pszName));
        std::unique_ptr<CVEFVidCell> pCell(link.CreateVidCell());
        EXPECT_EQ(pCell != nullptr, c.bCell);
        EXPECT_EQ(link.CanCreateVidCell(), c.bCell);
    }
}
