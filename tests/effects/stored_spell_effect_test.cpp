// Effects that leave records in the statistics being built: contingencies,
// sequencers and their release, effect files for hits and immunities by
// comparison, on creatures in a running game rebuilt by their effect pass.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "app/Mesoth.h"
#include "app/OstrelMesoth.h"
#include "creature/Contingency.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "effects/effect_writer.h"
#include "screens/spells/ScreenWizSpell.h"
#include "screens/world/ScreenWorld.h"

namespace {

using effect_fixture::EffectRecord;
using effect_fixture::MakeEffect;

constexpr uint32_t kStoreStart = 5000;
constexpr uint16_t kWhileItLasts = 2;

// A stored-spell effect of the opcode with its spells, made by a spell of
// the parent name (none when empty), with the record word 0x58.
CGameEffect* Stored(uint16_t nOpcode, uint32_t nParam1, uint32_t nParam2, const char* pszParent, uint32_t nWord58,
                    const char* pszSpell = "OSSPELL1")
{
    CItemEffectRecord record = EffectRecord(nOpcode, kWhileItLasts, nParam1, nParam2);
    strncpy(record.m_resRef, pszSpell, sizeof record.m_resRef);
    CGameEffect* p = MakeEffect(record);
    CEffectRecord& r = p->GetRecord();
    r.m_nParam3 = nWord58;
    if (pszParent[0] != '\0') {
        r.m_nParentResType = 1;
        strncpy(r.m_parentResRef, pszParent, sizeof r.m_parentResRef);
    }
    return p;
}

class StoredSpellFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // Condition 10 and target 0 pass; condition 0 does not.
        WriteOverride("CONTCOND.2da", "2DA V1.0\n0\n   A B\n0 0 0\n1 1 1\n2 1 1\n3 1 1\n4 1 1\n5 1 1\n6 1 1\n"
                                      "7 1 1\n8 1 1\n9 1 1\n10 3 4\n");
        WriteOverride("CONTTARG.2da", "2DA V1.0\n0\n   A B\n0 1 1\n1 0 0\n");
        effect_writer::Record hit;
        hit.opcode = 12, hit.target = 2, hit.param1 = 3;
        const std::vector<uint8_t> file = effect_writer::WriteFile(hit);
        WriteOverride("OSHITA.eff", std::string(file.begin(), file.end()));
        StartInArea("OSSTORE", 3, kStoreStart, false);
    }

    CGameSprite* Enter(uint8_t nAllegiance, CPoint pt = CPoint(200, 200))
    {
        cre_writer::Creature c;
        c.enemyAlly = nAllegiance;
        return EnterRecord(cre_writer::Write(c), "osstore", pt);
    }
};

class ContingencyRecord : public StoredSpellFixture {};
class SequenceFire : public StoredSpellFixture {};
class HitEffectFile : public StoredSpellFixture {};

}  // namespace

// Condition 10 is no trigger at all, yet "ContCond" may still pass it; the
// record carries the three spells, the target and the making effect.
TEST_F(ContingencyRecord, EmptyTriggerValidByTheTable)
{
    CGameSprite* p = Enter(2);
    Apply(p, Stored(232, 0, 10, "", 0));
    const CContingencyList& list = p->GetDerivedStats().m_contingencies;
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].m_condition.GetId(), 0);
    EXPECT_EQ(list[0].m_nConditionValid, 1u);
    EXPECT_EQ(list[0].m_nTargetValid, 1u);
    EXPECT_EQ(list[0].m_target.GetSpecialCase(0), 1);
    EXPECT_TRUE(list[0].m_spell1 == "OSSPELL1");
    EXPECT_TRUE(list[0].m_spell2.IsEmpty());
    EXPECT_EQ(list[0].m_flags, 0u);
    EXPECT_EQ(list[0].m_effect.GetOpcode(), 232);
    EXPECT_FALSE(p->HasPortraitIcon(75));

    // The record is made again on every pass, never twice over.
    Rebuild(p);
    EXPECT_EQ(p->GetDerivedStats().m_contingencies.size(), 1u);
}

// A table of triggers by the second parameter: hit points below a half
// waits on 0x402D with 50 at the creature itself; a single-use record
// shows icon 75; condition 0 fails its table row.
TEST_F(ContingencyRecord, TriggerByKindAndSingleUse)
{
    CGameSprite* p = Enter(2);
    Apply(p, Stored(232, 1, 2, "", 1));
    const CContingency& record = p->GetDerivedStats().m_contingencies.at(0);
    EXPECT_EQ(record.m_condition.GetId(), 0x402D);
    EXPECT_EQ(record.m_condition.GetInt1(), 50);
    EXPECT_EQ(record.m_target.GetSpecialCase(0), 15);
    EXPECT_EQ(record.m_flags, CContingency::kSingleUse);
    EXPECT_EQ(record.m_nTargetValid, 0u) << "target 1 fails its row";
    EXPECT_TRUE(p->HasPortraitIcon(75));
}

// A contingency made by a spell turns that spell away while it waits,
// with text 32876 for the party's side and none for any other.
TEST_F(ContingencyRecord, SpellContingencyProtectsFromItsSpell)
{
    const struct {
        uint8_t nAllegiance;
        uint32_t nValue;
    } cases[] = {{2, 32876}, {15, 32876}, {255, 0xFFFFFFFFu}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.nAllegiance));
        CGameSprite* p = Enter(c.nAllegiance, CPoint(100 + 60 * n++, 200));
        Apply(p, Stored(232, 0, 0, "OSCONT", 0));
        const CResRefValueList& entries = p->GetDerivedStats().m_resRefs206;
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_TRUE(entries[0].m_resRef == "OSCONT");
        EXPECT_EQ(entries[0].m_nValue, c.nValue);
    }
    // Without a spell behind it nothing is protected.
    CGameSprite* pPlain = Enter(2, CPoint(400, 300));
    Apply(pPlain, Stored(232, 0, 0, "", 0));
    EXPECT_TRUE(pPlain->GetDerivedStats().m_resRefs206.empty());
}

// Two sequencers of one spell fire together; the single-use one leaves
// with the effect that made it, the other stays. A target that is gone
// casts nothing and spends nothing.
TEST_F(SequenceFire, TwoRecordsOneUsedUpWithItsEffect)
{
    CGameSprite* p = Enter(2);
    CGameSprite* pAimed = Enter(255, CPoint(260, 200));
    p->GetTimedEffectList().AddEffect(Stored(256, 1, 0, "OSSEQ", 0, "OSSPELL1"));
    p->GetTimedEffectList().AddEffect(Stored(256, 2, 0, "OSSEQ", 1, "OSSPELL2"));
    Settle(p);
    ASSERT_EQ(p->GetTempStats().m_sequencers.size(), 2u);
    EXPECT_TRUE(p->HasPortraitIcon(92));

    auto Release = [&](int32_t nAimed) {
        CItemEffectRecord record = EffectRecord(258, 0, 0, 0);
        strncpy(record.m_resRef, "OSSEQ", sizeof record.m_resRef);
        std::unique_ptr<CGameEffect> pFire(MakeEffect(record));
        pFire->SetSourceId(p->GetId(), nAimed);
        pFire->ApplyEffect(*p);
        EXPECT_TRUE(pFire->IsDone());
    };
    Release(-1);
    EXPECT_EQ(p->GetTempStats().m_sequencers.size(), 2u);
    EXPECT_EQ(p->GetTimedEffectList().size(), 2u);

    Release(pAimed->GetId());
    const CContingencyList& left = p->GetTempStats().m_sequencers;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].m_spell1 == "OSSPELL1");
    ASSERT_EQ(p->GetTimedEffectList().size(), 1u);
    EXPECT_EQ(p->GetTimedEffectList().front()->GetRecord().m_nParam3, 0u);
}

// Immunity templates: 267 matches display strings of its text only, 296
// visuals of its resource only (an incoming effect equal to a template is
// stopped whatever its resource: second parameter 1 keeps them apart).
TEST_F(ContingencyRecord, ImmunityTemplatesMatchTheirField)
{
    CGameSprite* p = Enter(2);
    p->GetTimedEffectList().AddEffect(MakeEffect(267, kWhileItLasts, 4321, 0));
    CItemEffectRecord visual = EffectRecord(296, kWhileItLasts, 0, 0);
    strncpy(visual.m_resRef, "OSGLOW", sizeof visual.m_resRef);
    p->GetTimedEffectList().AddEffect(MakeEffect(visual));
    Settle(p);
    const CEffectCopyList& immunities = p->GetDerivedStats().m_effectImmunities;
    ASSERT_EQ(immunities.size(), 2u);
    const CDerivedStats& stats = p->GetDerivedStats();
    auto Blocked = [&](uint16_t nOpcode, uint32_t nParam1, const char* pszRes, uint32_t nParam2 = 1) {
        CItemEffectRecord record = EffectRecord(nOpcode, 0, nParam1, nParam2);
        strncpy(record.m_resRef, pszRes, sizeof record.m_resRef);
        std::unique_ptr<CGameEffect> pIncoming(MakeEffect(record));
        return CDerivedStats::IsEffectImmune(stats.m_effectImmunities, *pIncoming);
    };
    EXPECT_TRUE(Blocked(139, 4321, ""));
    EXPECT_FALSE(Blocked(139, 4322, ""));
    EXPECT_TRUE(Blocked(215, 0, "OSGLOW"));
    EXPECT_FALSE(Blocked(215, 0, "OSOTHER"));
    EXPECT_FALSE(Blocked(174, 4321, "OSGLOW"));
}

// With the wizard screen open the effect waits, asking for a state
// message; closed, the screen takes the selection for the party member and
// the effect ends.
TEST_F(SequenceFire, ChooseSpellsWaitsForAnOpenWizardScreen)
{
    CScreenWizSpell* pScreen = m_pApp->GetWizSpellScreen();
    ASSERT_NE(pScreen, nullptr);
    CGameSprite* p = Enter(2);
    g_pMesoth->SelectEngine(pScreen);
    ASSERT_EQ(g_pMesoth->GetActiveEngine(), pScreen);
    std::unique_ptr<CGameEffect> pChoose(Stored(234, 0x0305, 0x00040002, "OSCHOOSE", 0));
    pChoose->ApplyEffect(*p);
    EXPECT_FALSE(pChoose->IsDone());
    EXPECT_TRUE(p->IsStateMessagePending());
    EXPECT_EQ(pScreen->GetReturnScreen(), nullptr);

    g_pMesoth->SelectEngine(m_pApp->GetWorldScreen());
    ASSERT_NE(g_pMesoth->GetActiveEngine(), pScreen);
    pChoose->ApplyEffect(*p);
    EXPECT_TRUE(pChoose->IsDone());
    EXPECT_EQ(g_pMesoth->GetActiveEngine(), pScreen);
    EXPECT_EQ(pScreen->GetMaximumLevel(), 5);
    EXPECT_EQ(pScreen->GetSpellCount(), 2);
    EXPECT_EQ(pScreen->GetMode(), 4);
    EXPECT_TRUE(pScreen->GetSourceSpell() == "OSCHOOSE");
}

// The effect of an effect file waits in the melee list (248) or the ranged
// list (249), once per pass while the effect lasts; a name that is no file
// leaves nothing.
TEST_F(HitEffectFile, FileEffectInItsListEachPass)
{
    CGameSprite* p = Enter(2);
    p->GetTimedEffectList().AddEffect(Stored(248, 0, 0, "", 0, "OSHITA"));
    p->GetTimedEffectList().AddEffect(Stored(249, 0, 0, "", 0, "OSHITA"));
    p->GetTimedEffectList().AddEffect(Stored(248, 0, 0, "", 0, "OSNOFILE"));
    Settle(p);
    Rebuild(p);
    const CDerivedStats& stats = p->GetDerivedStats();
    ASSERT_EQ(stats.m_effects248.size(), 1u);
    ASSERT_EQ(stats.m_effects249.size(), 1u);
    EXPECT_EQ(stats.m_effects248[0]->GetOpcode(), 12);
    EXPECT_EQ(stats.m_effects248[0]->GetParam1(), 3u);
    EXPECT_EQ(stats.m_effects249[0]->GetOpcode(), 12);
}

// A release at a point fires the sequencers of its name there, the used-up
// one going with its effect; 257 asks the wizard screen for two spells to
// store under its parent's name.
TEST_F(SequenceFire, ReleaseAtAPointAndChooseTwo)
{
    CGameSprite* p = Enter(2);
    p->GetTimedEffectList().AddEffect(Stored(256, 0, 0, "OSSEQ", 1, "OSSPELL1"));
    Settle(p);
    ASSERT_EQ(p->GetTempStats().m_sequencers.size(), 1u);
    CItemEffectRecord record = EffectRecord(260, 0, 0, 0);
    strncpy(record.m_resRef, "OSSEQ", sizeof record.m_resRef);
    std::unique_ptr<CGameEffect> pFire(MakeEffect(record));
    pFire->SetTargetPoint(300, 260);
    pFire->ApplyEffect(*p);
    EXPECT_TRUE(pFire->IsDone());
    EXPECT_TRUE(p->GetTempStats().m_sequencers.empty());
    EXPECT_TRUE(p->GetTimedEffectList().empty());

    g_pMesoth->SelectEngine(m_pApp->GetWorldScreen());
    std::unique_ptr<CGameEffect> pChoose(Stored(257, 0x0203, 0, "OSSEQ2", 0));
    pChoose->ApplyEffect(*p);
    EXPECT_TRUE(pChoose->IsDone());
    const CScreenWizSpell* pScreen = m_pApp->GetWizSpellScreen();
    EXPECT_EQ(g_pMesoth->GetActiveEngine(), pScreen);
    EXPECT_EQ(pScreen->GetMode(), 2);
    EXPECT_TRUE(pScreen->GetSourceSpell() == "OSSEQ2");
}
