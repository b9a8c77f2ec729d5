// Contingencies and sequencers: which records fire on an event, on a status
// check behind the creature's countdown and on release by an effect; the
// spells they cast (seen by the effects each cast queues: every spell here
// gives its caster one effect whose first parameter names the spell), and
// what a single-use record takes with it.
#include <cstring>
#include <string>

#include "creature/Contingency.h"
#include "effects/GameEffectList.h"
#include "game/GameMode.h"
#include "script/spell_fixture.h"

namespace {

// A creature whose status tests hold when their int1 is not 0.
class CContingencyProbe : public CGameSprite {
public:
    using CGameSprite::CGameSprite;
    int32_t EvaluateStatusTrigger(const CScriptTrigger& trigger) override { return trigger.GetInt1(); }
};

const char* const kContingencySpells[] = {"SPWAIT1", "SPWAIT2", "SPONCE", "SPOTHER", "SPHIT1",
                                          "SPHIT2", "SPHIT3", "SPHOLDS", "SPSEQ1", "SPSEQ2"};

}  // namespace

class ContingencyFireTest : public SpellTest {
protected:
    // The releases' casting glows would rebuild the statistics that the
    // tests fill by hand: they are switched off here.
    void SetUp() override
    {
        SpellTest::SetUp();
        m_pGame->GetOptions().m_bDisableCastingGlows = 1;
    }

    void WriteInstallationMore() override
    {
        for (uint32_t n = 0; n < std::size(kContingencySpells); n++) {
            spl_writer::Spell spell = OneAbility({1});  // the caster receives the effect
            spell.abilities[0].effects[0].param1 = n;
            spell.abilities[0].range = 30;
            WriteSpell(kContingencySpells[n], spell);
        }
    }

    CContingencyProbe* Probe()
    {
        cre_writer::Creature c;
        c.klass = 1;
        c.levels[0] = 1;
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pCreature = new CContingencyProbe(bytes.data(), uint32_t(bytes.size()), "contingency test");
        EXPECT_TRUE(pCreature->IsBuilt());
        pCreature->AddToArea(m_pArea, CPoint(300, 300), 0, CGameArea::kListFront);
        return pCreature;
    }

    // Another creature's specifier, as an event trigger names it.
    static CObjectSpecifier Someone(int32_t nId) { return CObjectSpecifier(200, 2, 1, 2, 0, 1, 0x11, nId); }

    static CContingency Waiting(uint16_t nTrigger, int32_t nInt1, const char* pszSpell, uint32_t nFlags)
    {
        CContingency record;
        record.m_condition = CScriptTrigger(nTrigger, nInt1);
        record.m_spell1 = pszSpell;
        record.m_target = CObjectSpecifier::ActingObjectSpecifier();
        record.m_flags = nFlags;
        return record;
    }

    // The spells cast so far by the creature, in order; the queue is run
    // empty afterwards.
    std::vector<std::string> Cast(const CGameSprite& caster)
    {
        std::vector<std::string> names;
        std::map<int32_t, std::vector<const CGameEffect*>> queued = QueuedEffects();
        for (const CGameEffect* pEffect : queued[caster.GetId()])
            names.push_back(kContingencySpells[pEffect->GetParam1()]);
        for (const CMessageDisplayText* pText : Queued<CMessageDisplayText>())
            m_nTexts += pText->GetText() == contingency::kUsedUpText ? 1 : 0;
        RunMessages();
        return names;
    }

    size_t m_nTexts = 0;  // "used up" texts posted
};

TEST_F(ContingencyFireTest, ContingencyFireOncePerTickAndTheHitStop)
{
    CContingencyProbe* pCreature = Probe();
    CContingencyList& list = pCreature->GetActiveStats().m_contingencies;
    CContingency both = Waiting(6, 0, "SPWAIT1", 0);
    both.m_spell2 = "SPWAIT2";
    list.push_back(both);
    list.push_back(Waiting(6, 0, "SPONCE", CContingency::kSingleUse));
    list.push_back(Waiting(7, 0, "SPOTHER", 0));
    m_pGame->GetWorldTimer().SetGameTime(40);

    pCreature->AddTrigger(CScriptTrigger(6, Someone(70), 0));
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPWAIT1", "SPWAIT2", "SPONCE"}));
    EXPECT_EQ(list.size(), 2u);  // the single-use record is spent
    EXPECT_EQ(m_nTexts, 1u);
    // A second event in the same tick fires nothing; the next tick does.
    FireContingencies(list, *pCreature, CScriptTrigger(6, Someone(71), 0));
    EXPECT_TRUE(Cast(*pCreature).empty());
    m_pGame->GetWorldTimer().SetGameTime(41);
    FireContingencies(list, *pCreature, CScriptTrigger(6, Someone(72), 0));
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPWAIT1", "SPWAIT2"}));

    // The creature's own hit: the single-use record before the reusable one
    // fires, the walk stops at the reusable one.
    list.clear();
    list.push_back(Waiting(32, 0, "SPHIT1", CContingency::kSingleUse));
    list.push_back(Waiting(32, 0, "SPHIT2", 0));
    list.push_back(Waiting(32, 0, "SPHIT3", CContingency::kSingleUse));
    FireContingencies(list, *pCreature, CScriptTrigger(32, pCreature->GetAIType(), 1));
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPHIT1"}));
    EXPECT_EQ(list.size(), 2u);
    // Another's hit passes on.
    FireContingencies(list, *pCreature, CScriptTrigger(32, Someone(73), 1));
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPHIT2", "SPHIT3"}));

    // While the party is lost nothing fires.
    list.push_back(Waiting(6, 0, "SPONCE", CContingency::kSingleUse));
    m_pGame->GetGameMode().m_nMode = CGameMode::kModeGameOver;
    FireContingencies(list, *pCreature, CScriptTrigger(6, Someone(74), 0));
    pCreature->SetContingencyCountdown(0);
    list.push_back(Waiting(0x4100, 1, "SPHOLDS", 0));
    CheckStatusContingencies(list, *pCreature);
    EXPECT_TRUE(Cast(*pCreature).empty());
    EXPECT_EQ(pCreature->GetContingencyCountdown(), 0u);
}

TEST_F(ContingencyFireTest, ContingencyFireStatusBehindTheCountdown)
{
    CContingencyProbe* pCreature = Probe();
    CContingencyList& list = pCreature->GetDerivedStats().m_contingencies;
    list.push_back(Waiting(0x4100, 1, "SPHOLDS", 0));
    list.push_back(Waiting(0x4101, 0, "SPOTHER", 0));  // does not hold
    list.push_back(Waiting(6, 1, "SPWAIT1", 0));       // an event record waits for its event
    m_pGame->GetWorldTimer().StartTime();
    pCreature->SetContingencyCountdown(40);
    for (int nStep = 0; nStep < 40; nStep++)
        pCreature->UpdateContingencyCheck();
    EXPECT_TRUE(Cast(*pCreature).empty());
    EXPECT_EQ(pCreature->GetContingencyCountdown(), 0u);
    pCreature->UpdateContingencyCheck();
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPHOLDS"}));
    EXPECT_EQ(pCreature->GetContingencyCountdown(), 100u);
    // The pending-trigger pass no longer runs the check.
    pCreature->SetContingencyCountdown(0);
    pCreature->ProcessPendingTriggers();
    EXPECT_TRUE(Cast(*pCreature).empty());
    // A stopped clock runs the check on every step.
    m_pGame->GetWorldTimer().StopTime();
    pCreature->SetContingencyCountdown(7);
    pCreature->UpdateContingencyCheck();
    EXPECT_TRUE(Cast(*pCreature).empty());  // the countdown was not below 1
    pCreature->SetContingencyCountdown(0);
    pCreature->UpdateContingencyCheck();
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPHOLDS"}));
}

TEST_F(ContingencyFireTest, ContingencyFireAtNobodyStillSpendsTheRecord)
{
    CContingencyProbe* pCreature = Probe();
    CContingency record = Waiting(6, 0, "SPONCE", CContingency::kSingleUse);
    CObjectSpecifier nobody = CObjectSpecifier::EmptySpecifier();
    nobody.SetInstance(99999);
    record.m_target = nobody;
    CItemEffectRecord maker;
    InitItemEffect(maker, 232);
    maker.m_nParam1 = 5;
    record.m_effect.CopyRecordFrom(*std::unique_ptr<CGameEffect>(
        CGameEffect::DecodeEffect(maker, CPoint(-1, -1), -1, CPoint(-1, -1), -1)));
    pCreature->GetActiveStats().m_contingencies.push_back(record);
    m_pGame->GetWorldTimer().SetGameTime(40);  // a new record has last fired at time 0
    // The effect that makes it, in both lists, and an unequal one.
    for (CGameEffectList* pList : {&pCreature->GetEquippedEffectList(), &pCreature->GetTimedEffectList()}) {
        pList->AddEffect(CGameEffect::DecodeEffectFromBody(record.m_effect.GetRecord()));
        maker.m_nParam1 = 6;
        pList->AddEffect(CGameEffect::DecodeEffect(maker, CPoint(-1, -1), -1, CPoint(-1, -1), -1));
        maker.m_nParam1 = 5;
    }
    FireContingencies(pCreature->GetActiveStats().m_contingencies, *pCreature, CScriptTrigger(6, Someone(70), 0));
    EXPECT_TRUE(Cast(*pCreature).empty());
    EXPECT_TRUE(pCreature->GetActiveStats().m_contingencies.empty());
    EXPECT_EQ(m_nTexts, 1u);
    for (const CGameEffectList* pList : {&pCreature->GetEquippedEffectList(), &pCreature->GetTimedEffectList()}) {
        ASSERT_EQ(pList->size(), 1u);
        EXPECT_EQ(pList->front()->GetParam1(), 6u);
    }
}

TEST_F(ContingencyFireTest, SequencerFireByTheSourceName)
{
    CContingencyProbe* pCreature = Probe();
    CGameSprite* pTarget = Stand(CPoint(320, 300));
    CContingencyList& list = pCreature->GetActiveStats().m_sequencers;
    auto made = [](const char* pszSpell, const char* pszSource, uint32_t nFlags) {
        CContingency record;
        record.m_spell1 = pszSpell;
        record.m_flags = nFlags;
        std::strncpy(record.m_effect.GetRecord().m_parentResRef, pszSource, 8);
        return record;
    };
    list.push_back(made("SPSEQ1", "SPSEQ", 0));
    list.push_back(made("SPSEQ2", "SPOTHER", 0));
    list.push_back(made("SPONCE", "SPSEQ", CContingency::kSingleUse));
    CResRef source = Spell("SPSEQ");

    FireSequencerOnObject(list, *pCreature, source, pTarget);
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPSEQ1", "SPONCE"}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(m_nTexts, 0u);  // a sequencer shows no text
    FireSequencerOnObject(list, *pCreature, source, nullptr);  // no target: nothing cast, the record stays
    EXPECT_TRUE(Cast(*pCreature).empty());
    EXPECT_EQ(list.size(), 2u);
    FireSequencerOnPoint(list, *pCreature, Spell("SPOTHER"), CPoint(340, 300));
    EXPECT_EQ(Cast(*pCreature), (std::vector<std::string>{"SPSEQ2"}));
}
