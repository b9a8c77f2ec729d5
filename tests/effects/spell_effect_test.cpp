// The spell-type lock, the casting effects and the learning of spells, on
// creatures built from records in a code-built area of a running game,
// with spells and rule tables written into the temporary installation and
// the messages queued for the real handler.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "creature/CreatureRecord.h"
#include "creature/GameSprite.h"
#include "creature/cre_writer.h"
#include "creature/spl_writer.h"
#include "effects/GameEffect.h"
#include "effects/GameEffectList.h"
#include "effects/creature_area_fixture.h"
#include "foundation/Numeric.h"
#include "game/VisGame.h"
#include "messages/CreatureMessages.h"
#include "messages/GameMessages.h"
#include "ui/GameButtonArray.h"

namespace spell_effect_test {

using effect_fixture::EffectRecord;
using effect_fixture::MakeEffect;

constexpr uint16_t kLasting = 0;

CGameEffect* Named(uint16_t nOpcode, uint16_t nTiming, uint32_t nParam1, uint32_t nParam2, const char* pszRes)
{
    CItemEffectRecord record = EffectRecord(nOpcode, nTiming, nParam1, nParam2, 300);
    std::memset(record.m_resRef, 0, sizeof record.m_resRef);
    std::memcpy(record.m_resRef, pszRes, std::strlen(pszRes));
    return MakeEffect(record);
}

class SpellEffectFixture : public effect_fixture::CreatureAreaTest {
protected:
    void SetUp() override
    {
        CreatureAreaTest::SetUp();
        // Intelligence 9 reads -14, 10 reads 1, 11 reads 0.
        std::string table = "2DA V1.0\n0\n   CHANCE\n";
        for (int n = 0; n <= 11; n++)
            table += std::to_string(n) + (n == 9 ? " -14\n" : n == 10 ? " 1\n" : " 0\n");
        WriteOverride("INTMOD.2da", table);
        WriteOverride("XPBonus.2da", "2DA V1.0\n0\n   L1 L2\nA 0 0\nB 0 0\nC 300 500\n");
        WriteSpell("OSBOLT", 1, 2, 2);    // wizard, level 2, school 2
        WriteSpell("OSPRAYER", 2, 1, 2);  // priest
        WriteSpell("OSGIFT", 4, 1, 0);    // innate
        StartInArea("OSSPELLS", 31, 3000, false);
    }

    void WriteSpell(const char* pszName, uint16_t nType, uint16_t nLevel, uint8_t nSchool)
    {
        spl_writer::Spell spell = spl_writer::OneAbilitySpell();
        spell.type = nType, spell.level = nLevel, spell.school = nSchool;
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(std::string(pszName) + ".spl", std::string(bytes.begin(), bytes.end()));
    }

    CGameSprite* Enter(uint8_t nClass = 1, uint8_t nInt = 10, uint32_t nKit = 0x4000)
    {
        cre_writer::Creature c;
        c.klass = nClass;
        c.abilities[2] = nInt;
        c.kit = nKit;
        CGameSprite* p = EnterRecord(cre_writer::Write(c), "caster");
        Settle(p);
        return p;
    }

    static bool ApplyOnce(CGameSprite* p, CGameEffect* pEffect)
    {
        std::unique_ptr<CGameEffect> pOwned(pEffect);
        pEffect->ApplyEffect(*p);
        return pEffect->IsDone();
    }

    size_t Lines(int32_t nText)
    {
        size_t n = 0;
        for (const CMessageDisplayTextIds* pMessage : Queued<CMessageDisplayTextIds>())
            n += pMessage->GetText() == nText ? 1 : 0;
        return n;
    }
};

TEST_F(SpellEffectFixture, ButtonSpellLockTellsAPartyMageOnceAndClearsEveryPass)
{
    CGameSprite* p = Enter(1);
    ASSERT_TRUE(m_pGame->AddCharacterToParty(p->GetId(), 0));
    m_pGame->SelectCharacter(p->GetId(), 0);
    m_pGame->GetOptions().m_nEffectTextLevel |= 0x10;
    CButtonData wizard;
    wizard.m_abilityId.m_resRef = "SPWI112";
    CButtonData priest;
    priest.m_abilityId.m_resRef = "SPPR101";
    p->SetQuickSpellButton(0, wizard);
    p->SetQuickSpellButton(1, priest);
    Handler().FlushQueue();
    p->AddEffect(MakeEffect(145, kLasting, 0, 0, 300), 1, 1, 1);
    EXPECT_EQ(Lines(8856), 1u);
    EXPECT_TRUE(p->GetQuickSpellButton(0).m_abilityId.m_resRef.IsEmpty());
    EXPECT_EQ(p->GetQuickSpellButton(1).m_abilityId.m_resRef, "SPPR101");
    EXPECT_EQ(p->GetDerivedStats().m_spellKindFlags[0], 1u);
    // The next pass clears again and says nothing more.
    p->SetQuickSpellButton(0, wizard);
    Rebuild(p);
    EXPECT_TRUE(p->GetQuickSpellButton(0).m_abilityId.m_resRef.IsEmpty());
    EXPECT_EQ(Lines(8856), 1u);
    EXPECT_EQ(p->GetDerivedStats().m_spellKindFlags[0], 1u);
    EXPECT_EQ(p->GetDerivedStats().m_spellKindFlags[1], 0u);
    // A kind past the three locks nothing.
    CGameSprite* q = Enter(1);
    EXPECT_FALSE(ApplyOnce(q, MakeEffect(145, kLasting, 0, 3, 300)));
    EXPECT_EQ(q->GetDerivedStats().m_spellKindFlags[2], 0u);
}

TEST_F(SpellEffectFixture, SpellLearningByChanceKitAndType)
{
    struct Case {
        const char* pszSpell;
        uint8_t nInt;
        uint32_t nKit;
        bool bLearned;
    };
    // With a negative difficulty multiplier every roll is 1.
    const std::vector<Case> cases = {
        {"OSBOLT", 10, 0x4000, true},    // chance 1
        {"OSBOLT", 11, 0x4000, false},   // chance 0
        {"OSBOLT", 9, 0x80, true},       // -14 + 15: the kit's school is the spell's
        {"OSBOLT", 9, 0x100, false},     // -14 - 15: another school
        {"OSPRAYER", 10, 0x4000, true},
        {"OSGIFT", 11, 0x100, true},     // innate: always
    };
    m_pGame->GetOptions().m_nDifficultyMultiplier = -25;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.pszSpell << " " << int(c.nInt) << " " << std::hex << c.nKit);
        CGameSprite* p = Enter(1, c.nInt, c.nKit);
        EXPECT_TRUE(ApplyOnce(p, Named(147, 1, 0, 0, c.pszSpell)));
        const std::string name = c.pszSpell;
        const CKnownSpell* pKnown = name == "OSBOLT"     ? p->GetKnownSpellMage(1, 0)
                                    : name == "OSPRAYER" ? p->GetKnownSpellPriest(0, 0)
                                                         : p->GetKnownSpellInnate(0, 0);
        EXPECT_EQ(pKnown != nullptr, c.bLearned);
    }
    m_pGame->GetOptions().m_nDifficultyMultiplier = 0;
}

TEST_F(SpellEffectFixture, CastSpellEffectWithoutSourceIsCastByTheTarget)
{
    CGameSprite* p = Enter();
    Handler().FlushQueue();
    EXPECT_TRUE(ApplyOnce(p, Named(146, 1, 4, 0, "OSBOLT")));
    const auto actions = Queued<CMessageAddAction>();
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0]->GetSource(), p->GetId());
    EXPECT_EQ(actions[0]->GetTarget(), p->GetId());
    EXPECT_EQ(actions[0]->GetAction().GetActionId(), 113);
    EXPECT_EQ(actions[0]->GetAction().GetString1(), "OSBOLT");
    EXPECT_EQ(actions[0]->GetAction().GetInt1(), 4);

    // At once: the message to the source (here the target) names the target.
    Handler().FlushQueue();
    EXPECT_TRUE(ApplyOnce(p, Named(146, 1, 4, 1, "OSBOLT")));
    const auto casts = Queued<CMessageCastSpell>();
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0]->GetSpell(), "OSBOLT");
    EXPECT_EQ(casts[0]->GetObject(), p->GetId());
    EXPECT_EQ(casts[0]->GetTarget(), p->GetId());

    // At a point: action 114 with the effect's point.
    Handler().FlushQueue();
    CGameEffect* pPoint = Named(148, 1, 2, 0, "OSBOLT");
    pPoint->SetSourceId(p->GetId(), -1);
    pPoint->SetTargetPoint(220, 180);
    EXPECT_TRUE(ApplyOnce(p, pPoint));
    const auto points = Queued<CMessageAddAction>();
    ASSERT_EQ(points.size(), 1u);
    EXPECT_EQ(points[0]->GetAction().GetActionId(), 114);
    EXPECT_EQ(points[0]->GetAction().GetDest(), CPoint(220, 180));
}

}  // namespace spell_effect_test
