// Character files: the version an export writes, its header and biography,
// names that would leave the folder, and the import with its portrait and
// biography rules and its refusals.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include <unistd.h>

#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "foundation/ByteOrder.h"
#include "game_fixture.h"
#include "resource/ResourceIndex.h"
#include "resource/TlkTable.h"

namespace {

class CharacterFileTest : public VisGameTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("PORTRAM.bmp", "BM");
        // The quick buttons come back only for an item and a spell that are
        // there: a halberd of three abilities in weapon slot 38.
        itm_writer::Item halberd;
        halberd.abilities.resize(3);
        itm_writer::Bytes item = itm_writer::Write(halberd);
        WriteOverride("OSHALBD.itm", std::string(item.begin(), item.end()));
        spl_writer::Bytes spell = spl_writer::Write(spl_writer::OneAbilitySpell());
        WriteOverride("SPWI304.spl", std::string(spell.begin(), spell.end()));
        Start();
        m_pApp->GetTlkTable().LoadOverrides();
    }

    int32_t NewCharacter(uint32_t nXP, const char* pszPortrait = "PORTRAL")
    {
        cre_writer::Creature c;
        c.xp = nXP;
        c.portraitLarge = pszPortrait;
        c.items = {{"OSHALBD", 0, {}, 0}};
        c.slots[12] = 0;  // weapon slot 38
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "test");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->SetOwnName("Talvin");
        CButtonData button;
        button.m_abilityId = CAbilityId::OfItem(38, 2);
        pSprite->SetQuickWeaponButton(3, button);
        button.m_abilityId = CAbilityId::OfSpell(CResRef() = "SPWI304");
        pSprite->SetQuickSpellButton(0, button);
        return pSprite->GetId();
    }

    static CGameSprite* Sprite(int32_t nId)
    {
        CGameObject* pObject;
        return CObjectTable::GetObject(nId, pObject) == 0 ? dynamic_cast<CGameSprite*>(pObject) : nullptr;
    }

    std::string CharacterPath(const std::string& file) const
    {
        return std::string(ResolveAliasPath("home:/characters")) + "/" + file;
    }
    std::string ReadCharacterFile(const std::string& file) const { return CTempFolder::ReadFile(CharacterPath(file)); }
};

TEST_F(CharacterFileTest, ExportWritesTheVersionByExperienceAndCampaign)
{
    struct Case {
        uint32_t nXP;
        int32_t bExpansion;
        const char* pszSignature;
    } cases[] = {
        {2950000, 0, "CHR V2.0"},
        {2950001, 0, "CHR V2.1"},
        {1000, 1, "CHR V2.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nXP);
        m_pGame->SetExpansionCampaign(c.bExpansion);
        ASSERT_TRUE(m_pGame->ExportCharacter(NewCharacter(c.nXP), "TALVIN"));
        EXPECT_EQ(ReadCharacterFile("TALVIN.chr").substr(0, 8), c.pszSignature);
    }
}

TEST_F(CharacterFileTest, ExportWritesHeaderRecordAndBiography)
{
    int32_t nId = NewCharacter(1000);
    CTlkTable& tlk = m_pApp->GetTlkTable();
    tlk.SetOverrideString(62016, "Raised by the river folk.");
    Sprite(nId)->SetBiography(62016);
    ASSERT_TRUE(m_pGame->ExportCharacter(nId, "Talvin"));
    std::string file = ReadCharacterFile("Talvin.chr");
    ASSERT_GE(file.size(), 100u + cre_writer::kFixedSize);
    const auto* p = reinterpret_cast<const uint8_t*>(file.data());
    EXPECT_EQ(std::string(file.data() + 8, 6), "Talvin");
    EXPECT_EQ(p[14], 0);
    EXPECT_EQ(ReadLE32(p + 0x28), 100u);
    EXPECT_EQ(ReadLE32(p + 0x2C), uint32_t(file.size() - 100));
    EXPECT_EQ(ReadLE16(p + 0x30 + 6), 38);   // weapon button 3 slot
    EXPECT_EQ(ReadLE16(p + 0x38 + 6), 2);    // and ability
    EXPECT_EQ(std::string(file.data() + 0x40, 7), "SPWI304");
    EXPECT_EQ(file.substr(100, 8), "CRE V1.0");
    EXPECT_EQ(ReadCharacterFile("Talvin.bio"), "Raised by the river folk.");

    // Without a biography text the old biography file goes.
    Sprite(nId)->SetBiography(uint32_t(-1));
    ASSERT_TRUE(m_pGame->ExportCharacter(nId, "Talvin"));
    EXPECT_EQ(access(CharacterPath("Talvin.bio").c_str(), F_OK), -1);
    EXPECT_EQ(access(CharacterPath("Talvin.chr").c_str(), F_OK), 0);
}

TEST_F(CharacterFileTest, ExportNamesThatLeaveTheFolderAreRefused)
{
    int32_t nId = NewCharacter(1000);
    for (const char* pszName : {"../x", "a/b", "a\\b", "..", ".hidden", "", "tab\tname",
                                "a-name-of-sixty-five-characters-is-longer-than-any-file-name-here-"}) {
        SCOPED_TRACE(pszName);
        EXPECT_FALSE(m_pGame->ExportCharacter(nId, pszName));
    }
    EXPECT_EQ(access(m_dir.Path().c_str(), F_OK), 0);
    EXPECT_EQ(access((std::string(ResolveAliasPath("home:/")) + "x.chr").c_str(), F_OK), -1);
    EXPECT_FALSE(m_pGame->ExportCharacter(-1, "Talvin"));
}

TEST_F(CharacterFileTest, ImportRestoresNameButtonsPortraitAndBiography)
{
    int32_t nId = NewCharacter(1000);
    m_pApp->GetTlkTable().SetOverrideString(62016, "A quiet smith.");
    Sprite(nId)->SetBiography(62016);
    ASSERT_TRUE(m_pGame->ExportCharacter(nId, "TALVIN"));
    m_pApp->GetTlkTable().DeleteOverrideString(62016);

    uint8_t nVersion = 0;
    int32_t nNew = m_pGame->ImportCharacter("TALVIN", nVersion, 2);
    CGameSprite* pSprite = Sprite(nNew);
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(nVersion, 0x20);
    EXPECT_STREQ(pSprite->GetOwnName(), "Talvin");
    EXPECT_EQ(pSprite->GetQuickWeaponButton(3).m_abilityId.m_nSlot, 38);
    EXPECT_EQ(pSprite->GetQuickWeaponButton(3).m_abilityId.m_nAbility, 2);
    EXPECT_EQ(pSprite->GetQuickSpellButton(0).m_abilityId.m_resRef, "SPWI304");
    EXPECT_EQ(pSprite->GetPortraitLarge(), "PORTRAM");  // the 'M' bitmap exists
    EXPECT_EQ(pSprite->GetBiography(), 62018u);
    CString strText;
    ASSERT_TRUE(m_pApp->GetTlkTable().GetOverrideString(62018, strText));
    EXPECT_STREQ(strText, "A quiet smith.");

    // A portrait without its 'M' bitmap stays; the third campaign gives
    // every import its default biography.
    ASSERT_TRUE(m_pGame->ExportCharacter(NewCharacter(1000, "OTHERL"), "ORSA"));
    m_pGame->SetThirdCampaign(1);
    pSprite = Sprite(m_pGame->ImportCharacter("ORSA", nVersion, 0));
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->GetPortraitLarge(), "OTHERL");
    EXPECT_EQ(pSprite->GetBiography(), 15882u);
}

TEST_F(CharacterFileTest, ImportRefusesMissingAndDamagedFiles)
{
    uint8_t nVersion = 7;
    EXPECT_EQ(m_pGame->ImportCharacter("NOBODY", nVersion, 0), -1);
    EXPECT_EQ(nVersion, 0);
    ASSERT_TRUE(m_pGame->ExportCharacter(NewCharacter(1000), "BROKEN"));
    std::string file = ReadCharacterFile("BROKEN.chr");
    for (auto damage : {+[](std::string& f) { WriteLE32(reinterpret_cast<uint8_t*>(f.data()) + 0x2C, 0xFFFFFFF0); },
                        +[](std::string& f) { WriteLE32(reinterpret_cast<uint8_t*>(f.data()) + 0x28, 0x7FFFFFFF); },
                        +[](std::string& f) { f.resize(60); }}) {
        std::string bytes = file;
        damage(bytes);
        ASSERT_TRUE(WriteResourceFile("home:/characters", "BROKEN", RES_TYPE_CHR, bytes.data(), uint32_t(bytes.size())));
        EXPECT_EQ(m_pGame->ImportCharacter("BROKEN", nVersion, 0), -1);
    }
}

}  // namespace
