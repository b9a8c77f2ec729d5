// The saved-game party reader: signatures and versions, the name list and
// its order, the special variable, damaged files, and building a character.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "foundation/ByteOrder.h"
#include "foundation/PtrList.h"
#include "gam_writer.h"
#include "game/SaveGameInfo.h"
#include "game_fixture.h"

namespace {

class SaveGameInfoTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        // What the members' quick buttons name: a two-ability sword, a wand
        // and a spell.
        itm_writer::Item sword;
        sword.abilities.resize(2);
        const itm_writer::Bytes swordBytes = itm_writer::Write(sword);
        WriteOverride("OSSWORD.itm", std::string(swordBytes.begin(), swordBytes.end()));
        itm_writer::Item wand;
        wand.abilities.resize(1);
        const itm_writer::Bytes wandBytes = itm_writer::Write(wand);
        WriteOverride("OSWAND.itm", std::string(wandBytes.begin(), wandBytes.end()));
        const spl_writer::Bytes spell = spl_writer::Write(spl_writer::OneAbilitySpell());
        WriteOverride("SPPR101.spl", std::string(spell.begin(), spell.end()));
        Start();
    }

    static gam_writer::Entry Member(const char* pszName, uint16_t nFlags = 0)
    {
        gam_writer::Entry e;
        e.flags = nFlags;
        e.resRef = "*ARTY";
        e.name = pszName;
        e.weaponSlots[0] = 35;
        e.weaponAbilities[0] = 1;
        e.spells[1] = "SPPR101";
        e.itemSlots[2] = 21;
        cre_writer::Creature c;
        c.xp = 4500;
        c.items = {{"OSSWORD", 0, {}, 0}, {"OSWAND", 0, {}, 0}};
        c.slots[9] = 0, c.slots[24] = 1;  // weapon slot 35, pack slot 21
        e.record = cre_writer::Write(c);
        return e;
    }

    static gam_writer::Game Party(const std::vector<gam_writer::Entry>& members)
    {
        gam_writer::Game g;
        g.party = members;
        return g;
    }

    // The game file of save folder "saves/<folder>" under the given file name.
    std::string WriteSave(const std::string& folder, const gam_writer::Bytes& bytes,
                          const std::string& file = "OSTREL.GAM") const
    {
        m_dir.WriteFile("saves/" + folder + "/" + file, std::string(bytes.begin(), bytes.end()));
        return m_dir / ("saves/" + folder);
    }

    static std::vector<std::string> Names(const CSaveGameInfo& info)
    {
        std::vector<std::string> names;
        CStringList* pList = info.GetPartyNames();
        if (pList == nullptr)
            return names;
        for (POSITION pos = pList->GetHeadPosition(); pos != nullptr;)
            names.push_back(static_cast<const char*>(pList->GetNext(pos)));
        delete pList;
        return names;
    }
};

TEST_F(SaveGameInfoTest, SignaturesAndVersionsDecideWhatIsRead)
{
    struct Case {
        const char* pszSignature;
        bool bRead;
        uint8_t nVersion;
    } cases[] = {
        {"GAMEV2.0", true, 0x20}, {"GAMEV2.1", true, 0x21}, {"gamev1.0", true, 0x10},
        {"GAMEV1.1", true, 0x11}, {"GAMEV3.0", false, 0},   {"CHR V2.0", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszSignature);
        gam_writer::Game g = Party({Member("Talvin")});
        g.signature = c.pszSignature;
        CSaveGameInfo info;
        EXPECT_EQ(info.ReadFromSave(WriteSave("a", gam_writer::Write(g)).c_str()), c.bRead);
        EXPECT_EQ(info.GetVersion(), c.nVersion);
    }
}

TEST_F(SaveGameInfoTest, TheFileIsFoundWhateverTheCaseOfItsName)
{
    CSaveGameInfo info;
    EXPECT_TRUE(info.ReadFromSave(WriteSave("b", gam_writer::Write(Party({Member("Talvin")})), "Ostrel.gam").c_str()));
    EXPECT_FALSE(info.ReadFromSave((m_dir / "saves/none").c_str()));
}

TEST_F(SaveGameInfoTest, NamesAreSortedAndHiddenOrEmptyOnesLeftOut)
{
    CSaveGameInfo info;
    ASSERT_TRUE(info.ReadFromSave(WriteSave("c", gam_writer::Write(Party({Member("Orsa"), Member("Hidden", 0x800),
                                                                             Member(""), Member("Brannoc"),
                                                                             Member("Talvin")})))
                                      .c_str()));
    EXPECT_EQ(Names(info), (std::vector<std::string>{"Brannoc", "Orsa", "Talvin"}));

    ASSERT_TRUE(info.ReadFromSave(WriteSave("d", gam_writer::Write(Party({Member("Hidden", 0x800), Member("")})))
                                      .c_str()));
    EXPECT_EQ(info.GetPartyNames(), nullptr);
}

TEST_F(SaveGameInfoTest, TheSpecialVariableCountsAnyOfItsValues)
{
    struct Case {
        const char* pszName;
        int32_t nInt, nValue;
        double fValue;
        uint8_t bFlag;
    } cases[] = {
        {"SPRITE_IS_DEADVELKOR", 0, 0, 0.5, 1},
        {"sprite_is_deadvelkor", 0, 2, 0, 1},
        {"SPRITE_IS_DEADVELKOR", 3, 0, 0, 1},
        {"SPRITE_IS_DEADVELKOR", 0, 0, 0, 0},
        {"SPRITE_IS_DEADORSA", 1, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        gam_writer::Game g = Party({Member("Talvin")});
        g.variables = {{"CHAPTER", 0, 2, 0}, {c.pszName, c.nInt, c.nValue, c.fValue}};
        CSaveGameInfo info;
        ASSERT_TRUE(info.ReadFromSave(WriteSave("e", gam_writer::Write(g)).c_str()));
        EXPECT_EQ(info.GetSpecialVariableFlag(), c.bFlag);
    }
}

TEST_F(SaveGameInfoTest, DamagedFilesAreRefusedAndTheEarlierReadStays)
{
    CSaveGameInfo info;
    ASSERT_TRUE(info.ReadFromSave(WriteSave("f", gam_writer::Write(Party({Member("Talvin")}))).c_str()));
    const gam_writer::Bytes good = gam_writer::Write(Party({Member("Orsa"), Member("Brannoc")}));
    for (auto damage : {+[](gam_writer::Bytes& b) { b.resize(120); },
                        +[](gam_writer::Bytes& b) { WriteLE32(b.data() + 0x24, 0); },
                        +[](gam_writer::Bytes& b) { WriteLE32(b.data() + 0x24, 0x7FFFFFFF); },
                        +[](gam_writer::Bytes& b) { WriteLE32(b.data() + 0x20, 0xFFFFFF00); },
                        +[](gam_writer::Bytes& b) { WriteLE32(b.data() + 180 + 4, uint32_t(b.size()) - 10); },
                        +[](gam_writer::Bytes& b) { WriteLE32(b.data() + 180 + 8, 0xFFFFFFFF); },
                        +[](gam_writer::Bytes& b) { WriteLE32(b.data() + 0x3C, 0x00FFFFFF); }}) {
        gam_writer::Bytes bytes = good;
        damage(bytes);
        EXPECT_FALSE(info.ReadFromSave(WriteSave("g", bytes).c_str()));
        EXPECT_EQ(Names(info), std::vector<std::string>{"Talvin"});
    }
}

TEST_F(SaveGameInfoTest, CreateCharacterBuildsTheNamedMemberWithItsButtons)
{
    CSaveGameInfo info;
    ASSERT_TRUE(info.ReadFromSave(WriteSave("h", gam_writer::Write(Party({Member("Orsa"), Member("Talvin")}))).c_str()));
    EXPECT_EQ(info.CreateCharacter("Nobody"), -1);
    int32_t nId = info.CreateCharacter("Talvin");
    CGameObject* pObject;
    ASSERT_EQ(CObjectTable::GetObject(nId, pObject), 0);
    auto* pSprite = dynamic_cast<CGameSprite*>(pObject);
    ASSERT_NE(pSprite, nullptr);
    EXPECT_STREQ(pSprite->GetOwnName(), "Talvin");
    EXPECT_EQ(pSprite->GetBaseXP(), 4500u);
    EXPECT_EQ(pSprite->GetResRef(), "*ARTY");
    EXPECT_EQ(pSprite->GetQuickWeaponButton(0).m_abilityId.m_nSlot, 35);
    EXPECT_EQ(pSprite->GetQuickWeaponButton(0).m_abilityId.m_nAbility, 1);
    EXPECT_EQ(pSprite->GetQuickSpellButton(1).m_abilityId.m_resRef, "SPPR101");
    EXPECT_EQ(pSprite->GetQuickItemButton(2).m_abilityId.m_nSlot, 21);
}

}  // namespace
