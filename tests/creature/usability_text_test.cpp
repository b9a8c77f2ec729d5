// Who may use an item, as text: the lists built from the usability and kit
// masks, the restriction effects and the ITEM_USE row, over a talk table
// whose entry n reads "t<n>".

#include <string>
#include <vector>

#include "creature/Item.h"
#include "game/item_fixture.h"
#include "resource/tlk_writer.h"

namespace {

using Effect = ability_effect_writer::Effect;

constexpr int kTalkEntries = 74300;

CResRef UseItemName(const char* psz)
{
    CResRef name;
    name = psz;
    return name;
}

// The list of entries as the text shows them: upper-cased names.
std::string UseList(const std::vector<int>& strrefs)
{
    std::string str;
    for (int n : strrefs)
        str += "\nT" + std::to_string(n);
    return str;
}

}  // namespace

class UsabilityTextTest : public ItemTest {
protected:
    void SetUp() override
    {
        ItemTest::SetUp();
        std::vector<tlk_writer::Entry> strings;
        strings.reserve(kTalkEntries);
        for (int i = 0; i < kTalkEntries; i++)
            strings.emplace_back(1, "t" + std::to_string(i));
        tlk_writer::Bytes bytes = tlk_writer::MakeTalkFile(strings);
        m_dir.WriteFile("install/dialog.tlk", std::string(bytes.begin(), bytes.end()));
        WriteOverride("ITEM_USE.2da", rule_tables::TwoDA("0", {"USER", "STRREF", "FLAG"},
                                                         {{"OWNED", "BelwenAsh", "0", "2"},
                                                          {"OWNEDNO", "BelwenAsh", "0", "2"},
                                                          {"PLAINUSE", "Nobody", "0", "1"}}));
    }

    // Items go into the installation before the application starts.
    void Write(const char* pszName, uint32_t dwUsability, uint32_t dwKits = 0, const std::vector<Effect>& equip = {})
    {
        itm_writer::Item item = Kind(20);
        item.usability = dwUsability, item.kitUsability = dwKits;
        item.equipEffects = equip;
        WriteItem(pszName, item);
    }

    static std::string TextOf(const char* pszName)
    {
        return static_cast<const char*>(CItem(UseItemName(pszName), 1, 0, 0, 0, 0).GetUsabilityText());
    }
};

TEST_F(UsabilityTextTest, UsabilityTextFromTheMasks)
{
    const std::string kMayNot = "t74251", kMay = "t74252";
    struct Case {
        const char* name;
        uint32_t usability;
        uint32_t kits;
        std::string text;
    };
    const Case cases[] = {
        {"ALIGN01", 0x1, 0, kMayNot + UseList({1108, 1110, 1109})},
        {"ALIGN20", 0x20, 0, kMayNot + UseList({1105, 1107, 1106})},
        {"ALIGN28", 0x28, 0, kMayNot + UseList({1105, 1107, 1106, 1109, 1104})},
        {"EVERY", 0xFFFFFFFF, 0, kMayNot + UseList({74294})},
        {"NOMASK", 0, 0, ""},
        // The class walk puts the high bits in its own order; a bit may name
        // several groups.
        {"CLASSES", 0xC0800040, 0, kMayNot + UseList({1083, 1080, 1097, 53212})},
        {"MIXED", 0x8000, 0, kMayNot + "\nT1076 / T74293 / T1079"},
        {"PLAINUSE", 0x1, 0, kMayNot + UseList({1108, 1110, 1109})},  // flag 1 is not the user flag
    };
    for (const Case& c : cases)
        Write(c.name, c.usability, c.kits);
    Write("ALMOST", 0xFFFFFFBF);
    Start();
    for (const Case& c : cases)
        EXPECT_EQ(TextOf(c.name), c.text) << c.name;
    // Barring nearly everything makes the allowed list the shorter one.
    EXPECT_EQ(TextOf("ALMOST"), kMay + UseList({1083}));
}

TEST_F(UsabilityTextTest, UsabilityTextUserRowsEffectsAndKits)
{
    Effect only;
    only.opcode = CItem::kUsabilityOpcode, only.power = 1, only.special = 900;
    Effect bar = only;
    bar.power = 0;
    Effect silent = only;
    silent.special = 0;
    Write("OWNED", 0x1);
    Write("OWNEDNO", 0);
    Write("ONLYONE", 0x1, 0, {only});
    Write("BARONE", 0, 0, {bar});
    Write("SILENT", 0, 0, {silent});
    Write("KITNONE", 0, 0x4000);
    Start();

    // The user's own row wins whenever some mask is set, its text as it
    // stands; without masks it is still the last word.
    EXPECT_EQ(TextOf("OWNED"), "t74252\nBelwenAsh");
    EXPECT_EQ(TextOf("OWNEDNO"), "t74252\nBelwenAsh");
    // A restriction of power 1 names the only users, whatever the masks say.
    EXPECT_EQ(TextOf("ONLYONE"), "t74252\nT900");
    // Any other power bars; the barred list is shown even when empty.
    EXPECT_EQ(TextOf("BARONE"), "t74251\nT900");
    EXPECT_EQ(TextOf("SILENT"), "t74251");

    // The kit bit without a kit lists nothing itself: the other 31 kits
    // are the allowed ones.
    const int kits[] = {25151, 25152, 25153, 25154, 25155, 25156, 502,   504,   2012,  2022,  12785,
                        12786, 12787, 12788, 25157, 25158, 25159, 25160, 25161, 25162, 25164, 25165,
                        25166, 25168, 25169, 25170, 25171, 25173, 25174, 45859, 54894};
    EXPECT_EQ(TextOf("KITNONE"), "t74252" + UseList(std::vector<int>(std::begin(kits), std::end(kits))));
}
