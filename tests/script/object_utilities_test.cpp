// What actions and triggers share: variables by scope, the party's items
// (slots, then bags), effects for the whole party, spell names and numbers,
// spell targets and the reaction value.
#include <gtest/gtest.h>

#include <string>

#include "creature/itm_writer.h"
#include "effects/GameEffect.h"
#include "game/VisGame.h"
#include "game/sto_writer.h"
#include "messages/GameMessages.h"
#include "script/trigger_fixture.h"

namespace {

// A spell whose one ability aims at the given target kind.
std::string Spell(uint8_t nTarget)
{
    std::string bytes(114 + 40, '\0');
    bytes.replace(0, 8, "SPL V1  ");
    bytes[0x64] = 114;     // abilities right after the header
    bytes[0x68] = 1;       // one ability
    bytes[0x6A] = char(114 + 40);  // no effects
    bytes[114 + 0x0C] = char(nTarget);
    return bytes;
}

// One row of values for the columns 1..n.
std::string OneRow(int n, int (*pValue)(int), int nBlank = 0)
{
    std::string text = "2DA V1.0\n0\n  ";
    for (int i = 1; i <= n; i++)
        text += " C" + std::to_string(i);
    text += "\nMOD";
    for (int i = 1; i <= n; i++)
        text += " " + (i == nBlank ? std::string("x") : std::to_string(pValue(i)));
    return text + "\n";
}

CResRef UtilityName(const char* pszName)
{
    CResRef resRef;
    resRef = pszName;
    return resRef;
}

class ObjectUtilTest : public TriggerTest {
protected:
    void WriteInstallation() override
    {
        // Charisma c gives c - 10 (c = 25 holds no number); reputation r
        // gives 10 - r.
        WriteOverride("RMODCHR.2da", OneRow(25, [](int c) { return c - 10; }, 25));
        WriteOverride("RMODREP.2da", OneRow(20, [](int r) { return 10 - r; }));
        WriteOverride("SPLIVE.spl", Spell(1));
        WriteOverride("SPANY.spl", Spell(2));
        itm_writer::Item bag;
        bag.category = 36;
        itm_writer::Bytes bytes = itm_writer::Write(bag);
        WriteOverride("BAGX.itm", std::string(bytes.begin(), bytes.end()));
    }

    // A bag store holding a wand of 5 charges.
    void FillBag()
    {
        sto_writer::Store s;
        s.type = 5;
        s.items = {sto_writer::Entry{"WANDX", 0, {5, 0, 0}, 1, 1, 0}};
        m_bagBytes = sto_writer::Write(s);
        CRes* pRes = GetResObject(UtilityName("BAGX"), RES_TYPE_STO, true);
        ASSERT_NE(pRes, nullptr);
        pRes->SetData(m_bagBytes.data(), uint32_t(m_bagBytes.size()), 0, true);
    }

    static void Give(int32_t nMember, int nSlot, const char* pszItem)
    {
        Sprite(nMember)->GetEquipment().m_items[nSlot] = new CItem(UtilityName(pszItem), 1, 0, 0, 0, 1);
    }

    sto_writer::Bytes m_bagBytes;
};

TEST_F(ObjectUtilTest, SpellNamesAndNumbers)
{
    const struct {
        int32_t nId;
        const char* pszName;
    } names[] = {{2112, "SPWI112"}, {1004, "SPPR004"}, {3001, "SPIN001"}, {4010, "SPCL010"},
                 {5003, "MARW003"}, {999, "MARW999"}, {-1, "MARW-01"}};
    for (const auto& c : names) {
        CString strName;
        CGameAIObject::GetSpellResRef(c.nId, strName);
        EXPECT_STREQ(strName, c.pszName) << c.nId;
    }
    const struct {
        const char* pszName;
        int32_t nLevel;
        int32_t nId;
        const char* pszUpper;
    } ids[] = {
        {"spwi112", 1, 2112, "SPWI112"},   // the level stands for the hundreds digit
        {"SPWI912", 1, 2112, "SPWI912"},
        {"SPPR004", 0, 1004, "SPPR004"},
        {"SPIN301", 3, 3301, "SPIN301"},
        {"SPXX205", 2, 4205, "SPXX205"},  // unknown kind counts from 4000
        {"MARW003", 0, 4003, "MARW003"},  // not "SP" counts from 4000
        {"SPWIAB", 1, 2100, "SPWIAB"},    // no number
    };
    for (const auto& c : ids) {
        CString strName = c.pszName;
        EXPECT_EQ(CGameAIObject::GetSpellId(strName, c.nLevel), c.nId) << c.pszName;
        EXPECT_STREQ(strName, c.pszUpper);
    }
}

TEST_F(ObjectUtilTest, FindVariableByScope)
{
    CGameSprite* pSprite = MakeCreature(cre_writer::Creature{});
    SetVariable(pSprite->GetLocalVariables(), "MINE", 3);
    SetVariable(m_pGame->GetGlobalVariables(), "SEVEN", 7);
    auto value = [](CGameVariable* pVariable) { return pVariable != nullptr ? pVariable->m_nValue : -999; };
    EXPECT_EQ(value(Gate()->FindVariable("GLOBAL", "SEVEN")), 7);
    EXPECT_EQ(value(Gate()->FindVariable("MYAREA", "OSTAR1_SEEN")), 8);
    EXPECT_EQ(value(Gate()->FindVariable("OSTAR1", "OSTAR1_SEEN")), 8);
    EXPECT_EQ(value(pSprite->FindVariable("LOCALS", "MINE")), 3);
    EXPECT_EQ(Gate()->FindVariable("LOCALS", "MINE"), nullptr);        // doors have no "LOCALS"
    EXPECT_EQ(Gate()->FindVariable("OSTAR9", "OSTAR1_SEEN"), nullptr);  // not loaded
    EXPECT_EQ(Gate()->FindVariable("global", "SEVEN"), nullptr);        // scope words are exact
    EXPECT_EQ(Gate()->FindVariable("GLOBAL", "NOSUCH"), nullptr);
    EXPECT_EQ(Register<CGameAIObject>()->FindVariable("MYAREA", "OSTAR1_SEEN"), nullptr);  // in no area
}

TEST_F(ObjectUtilTest, PartyItemsInSlotsAndBags)
{
    std::vector<int32_t> party = MakeParty({0, 0, 0});
    Give(party[1], 20, "KEYX");
    EXPECT_FALSE(Gate()->PartyHasItem(UtilityName("WANDX")));
    EXPECT_TRUE(Gate()->PartyHasItem(UtilityName("keyx")));
    // Charges of an item in a slot are spent by the member's own machine.
    EXPECT_TRUE(Gate()->UsePartyItemCharges(UtilityName("KEYX"), 1, 0));
    std::vector<const CMessageUseItemCharges*> posted = Queued<CMessageUseItemCharges>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0]->GetTarget(), party[1]);
    EXPECT_EQ(posted[0]->GetSource(), Gate()->GetId());

    // In a bag the charges go at once, and no message is needed.
    FillBag();
    Give(party[2], 22, "BAGX");
    EXPECT_TRUE(Gate()->PartyHasItem(UtilityName("WANDX")));
    EXPECT_TRUE(Gate()->UsePartyItemCharges(UtilityName("WANDX"), 2, 0));
    EXPECT_EQ(Queued<CMessageUseItemCharges>().size(), 1u);
    EXPECT_EQ(m_pGame->CountStoreItem(UtilityName("BAGX"), UtilityName("WANDX"), false), 1u);
    EXPECT_FALSE(Gate()->UsePartyItemCharges(UtilityName("NOSUCH"), 1, 0));

    // A member who no longer resolves ends the search, whoever comes after.
    CGameSprite* pFirst = Sprite(party[0]);
    ASSERT_EQ(CObjectTable::Delete(party[0]), 0);
    delete pFirst;
    EXPECT_FALSE(Gate()->PartyHasItem(UtilityName("KEYX")));
    EXPECT_FALSE(Gate()->UsePartyItemCharges(UtilityName("KEYX"), 1, 0));
    EXPECT_EQ(Queued<CMessageUseItemCharges>().size(), 1u);
}

TEST_F(ObjectUtilTest, EffectCopiesForEveryMember)
{
    std::vector<int32_t> party = MakeParty({0, 0x800});
    CItemEffectRecord record;
    InitItemEffect(record, 104);
    record.m_nParam1 = 250;
    std::unique_ptr<CGameEffect> pEffect(CGameEffect::DecodeEffect(record, CPoint(), -1, CPoint(), -1));
    Chest()->ApplyEffectToParty(*pEffect);
    std::vector<const CMessageAddEffect*> posted = Queued<CMessageAddEffect>();
    ASSERT_EQ(posted.size(), 2u);
    for (size_t i = 0; i < posted.size(); i++) {
        EXPECT_EQ(posted[i]->GetTarget(), party[i]);
        EXPECT_EQ(posted[i]->GetSource(), Chest()->GetId());
        ASSERT_NE(posted[i]->GetEffect(), nullptr);
        EXPECT_NE(posted[i]->GetEffect(), pEffect.get());
        EXPECT_EQ(posted[i]->GetEffect()->GetOpcode(), 104);
        EXPECT_EQ(posted[i]->GetEffect()->GetParam1(), 250u);
    }
    EXPECT_EQ(pEffect->GetParam1(), 250u);  // the caller's stays as it was
}

TEST_F(ObjectUtilTest, SpellTargets)
{
    cre_writer::Creature dead;
    dead.state = CGameSprite::kStateDead;
    CGameSprite* pDead = MakeCreature(dead);
    CGameSprite* pLiving = MakeCreature(cre_writer::Creature{});
    EXPECT_FALSE(CGameAIObject::CanTargetWithSpell(UtilityName("SPLIVE"), pDead));
    EXPECT_TRUE(CGameAIObject::CanTargetWithSpell(UtilityName("SPLIVE"), pLiving));
    EXPECT_TRUE(CGameAIObject::CanTargetWithSpell(UtilityName("SPANY"), pDead));
    EXPECT_FALSE(CGameAIObject::CanTargetWithSpell(UtilityName("NOSPELL"), pLiving));  // no ability to aim
    EXPECT_TRUE(CGameAIObject::CanTargetWithSpell(UtilityName("NOSPELL"), Gate()));     // not a creature
}

TEST_F(ObjectUtilTest, ReactionFromCharismaAndReputation)
{
    m_pGame->SetReputation(4, 1);
    const struct {
        const char* pszWhat;
        uint8_t nEnemyAlly;
        int32_t nCharisma;
        int32_t nReputation;  // statistic 48
        uint8_t nBase;
        uint8_t nExpected;
    } cases[] = {
        {"both cells 0", 255, 10, 10, 10, 10},
        {"modifiers add", 255, 18, 3, 10, 25},
        {"never below 0", 255, 1, 20, 10, 0},
        {"missing columns count 0", 255, 0, 40, 10, 10},
        {"a cell without a number counts 0", 255, 25, 10, 10, 10},
        {"the party's side takes the party reputation", 2, 10, 20, 10, 16},
        {"base reaction", 255, 10, 10, 3, 3},
    };
    for (const auto& c : cases) {
        cre_writer::Creature record;
        record.enemyAlly = c.nEnemyAlly;
        CGameSprite* pSprite = MakeCreature(record);
        pSprite->GetActiveStats().SetStat(42, c.nCharisma);
        pSprite->GetActiveStats().SetStat(48, c.nReputation);
        Gate()->SetBaseReaction(c.nBase);
        EXPECT_EQ(Gate()->GetReaction(*pSprite), c.nExpected) << c.pszWhat;
    }
}

TEST_F(ObjectUtilTest, TimeOfDayAndRectangles)
{
    const struct {
        uint32_t nTime;
        uint32_t nDay, nHour;
        bool bDawn, bDay, bDusk, bNight;
    } times[] = {
        {0, 1, 0, false, false, false, true},
        {2249, 1, 0, false, false, false, true},
        {2250, 1, 1, false, false, false, true},     // an hour begins half an hour early
        {26999, 1, 6, false, false, false, true},
        {27000, 1, 6, true, false, false, false},
        {31500, 1, 7, false, true, false, false},
        {94499, 1, 21, false, true, false, false},
        {94500, 1, 21, false, false, true, false},
        {99000, 1, 22, false, false, false, true},
        {105750, 1, 0, false, false, false, true},   // the next day's first hour
        {108000, 2, 0, false, false, false, true},
    };
    CTimerWorld& clock = m_pGame->GetWorldTimer();
    for (const auto& c : times) {
        clock.SetGameTime(c.nTime);
        EXPECT_EQ(clock.GetCurrentDay(), c.nDay) << c.nTime;
        EXPECT_EQ(clock.GetCurrentHour(), c.nHour) << c.nTime;
        EXPECT_EQ(clock.IsDawn(), c.bDawn) << c.nTime;
        EXPECT_EQ(clock.IsDay(), c.bDay) << c.nTime;
        EXPECT_EQ(clock.IsDusk(), c.bDusk) << c.nTime;
        EXPECT_EQ(clock.IsNight(), c.bNight) << c.nTime;
    }
    CRect r(10, 20, 30, 40);
    EXPECT_TRUE(r.PtInRect(CPoint(10, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(30, 20)));
    EXPECT_FALSE(r.PtInRect(CPoint(10, 40)));
    r.OffsetRect(-10, 5);
    EXPECT_TRUE(r.PtInRect(CPoint(0, 25)) && !r.PtInRect(CPoint(0, 24)) && !r.PtInRect(CPoint(20, 25)));
    EXPECT_EQ(DistanceSquared(CPoint(1, 2), CPoint(4, 6)), 25);
    // 32-bit arithmetic: far points wrap as the range tests always did.
    EXPECT_EQ(DistanceSquared(CPoint(0, 0), CPoint(65536, 0)), 0);
}

}  // namespace
