// The inventory's item description panel over the running program: what
// it shows, the use button of each kind of item, identification by lore,
// reading a note into the journal, and its road through SDL events.

#include <string>

#include "creature/SpellLink.h"
#include "game/GameJournal.h"
#include "game/GameOptions.h"
#include "game/GameRules.h"
#include "inventory_screen_fixture.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlLabel.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

namespace inventory_item_test {

namespace ir = inventory_resources;

class InventoryItemTest : public InventoryScreenTest {
protected:
    static constexpr uint32_t kPanel = CScreenInventory::kDescriptionPanel;

    // The description of the item in pack slot 30 (inventory slot 18).
    void Describe(const char* pszItem, uint16_t nCount = 1)
    {
        Put(0, kPackFirst, pszItem, nCount);
        RightClickAt(PointOf(2, 30));
        ASSERT_EQ(Inv()->GetTopPopupId(), kPanel) << pszItem;
    }
    CUIControlBase* Control(uint32_t nControl) const
    {
        CUIPanel* pPanel = Inv()->GetManager()->GetPanel(kPanel);
        return pPanel != nullptr ? pPanel->GetControl(nControl) : nullptr;
    }
    std::string LabelText(uint32_t nControl) const
    {
        auto* pLabel = dynamic_cast<CUIControlLabel*>(Control(nControl));
        return pLabel != nullptr ? std::string(static_cast<const char*>(pLabel->GetText())) : "<none>";
    }
    std::string ButtonText(uint32_t nControl) const
    {
        auto* pButton = dynamic_cast<CUIControlButton*>(Control(nControl));
        return pButton != nullptr ? std::string(static_cast<const char*>(pButton->GetText())) : "<none>";
    }
    bool ButtonEnabled(uint32_t nControl) const
    {
        auto* pButton = dynamic_cast<CUIControlButton*>(Control(nControl));
        return pButton != nullptr && pButton->IsEnabled() && pButton->IsActive();
    }
    std::string Description() const { return EntryPart(false); }
    std::string Initial() const { return EntryPart(true); }
    std::string EntryPart(bool bInitial) const
    {
        auto* pText = dynamic_cast<CUIControlTextDisplay*>(Control(5));
        CString name, text;
        if (pText == nullptr || !pText->GetEntryText(0, name, text))
            return "";
        return static_cast<const char*>(bInitial ? name : text);
    }
    static std::string Text(uint32_t nStrref)
    {
        CTlkString text;
        g_pOstrelMesoth->GetTlkTable().Fetch(nStrref, text);
        return static_cast<const char*>(text.m_szText);
    }
};

using ItemDescriptionPanel = InventoryItemTest;
using ItemUseModes = InventoryItemTest;
using ItemDescriptionRoad = InventoryItemTest;

TEST_F(ItemDescriptionPanel, ShowsTheNameAndTextAndIdentifiesByLoreBeforeItIsDrawn)
{
    LoadTheSave();
    OpenInventory();
    Describe(ir::kPotion, 3);
    EXPECT_EQ(LabelText(0x10000000), Text(ir::kPotionName));
    // The drop capital: the first letter apart, the rest as the text.
    EXPECT_EQ(Initial(), Text(ir::kPotionText).substr(0, 1));
    EXPECT_NE(Description().find(Text(ir::kPotionText).substr(2)), std::string::npos) << Description();
    EXPECT_EQ(LabelText(0x1000000B), "") << "identified: no mark";
    PressKey(kKeyEscape);
    ASSERT_EQ(Inv()->GetPopupCount(), 0);

    // The ring takes lore 40: one point short leaves it unknown, with its
    // mark and the identify button; enough lore knows it at once.
    for (int16_t nLore : {int16_t(ir::kRingLore - 1), int16_t(ir::kRingLore)}) {
        SCOPED_TRACE(nLore);
        Creature(0)->GetDerivedStats().m_lore = nLore;
        Describe(ir::kRing);
        const bool bKnown = nLore >= ir::kRingLore;
        EXPECT_EQ(Slot(0, kPackFirst)->IsIdentified(), bKnown);
        EXPECT_EQ(LabelText(0x10000000), Text(bKnown ? ir::kRingTrueName : ir::kRingName));
        EXPECT_EQ(LabelText(0x1000000B), bKnown ? "" : Text(17108));
        EXPECT_EQ(Inv()->m_nAbilityButtonMode, bKnown ? 0 : 1);
        EXPECT_EQ(ButtonEnabled(8), !bKnown) << "only the unknown ring offers identification";
        PressKey(kKeyEscape);
        ASSERT_EQ(Inv()->GetPopupCount(), 0);
    }

    // The item gone while its panel is up: a press closes it with 10161.
    Describe(ir::kPotion);
    delete Slot(0, kPackFirst);
    Slot(0, kPackFirst) = nullptr;
    ClickAt(PointOf(kPanel, 9));
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
    EXPECT_EQ(Inv()->GetPopupSlot(), -1);
    EXPECT_EQ(Inv()->GetShownMessage(), 10161);
}

TEST_F(ItemUseModes, EachKindOfItemGetsItsUseButton)
{
    struct Case {
        const char* pszItem;
        int32_t nMode;
        uint32_t nText;
    };
    const Case cases[] = {
        {ir::kPotion, CScreenInventory::kUseItem, 19392},
        {ir::kBerry, CScreenInventory::kUseBerry, 10874},
        {ir::kBag, CScreenInventory::kUseStore, 44002},
        {ir::kRation, CScreenInventory::kUseFood, 4373},
        // The header flag 0x800 wins over the potion's category.
        {ir::kTalkingPotion, CScreenInventory::kUseTalk, ir::kTalkLabel},
        // A scroll without a spell to learn and without effects only reads.
        {ir::kNote, CScreenInventory::kUseRead, 74291},
    };
    LoadTheSave();
    OpenInventory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszItem);
        Describe(c.pszItem);
        EXPECT_EQ(Inv()->m_nUseButtonMode, c.nMode);
        EXPECT_EQ(ButtonText(9), Text(c.nText));
        EXPECT_TRUE(ButtonEnabled(9));
        PressKey(kKeyEscape);
        ASSERT_EQ(Inv()->GetPopupCount(), 0);
    }
    EXPECT_EQ(std::string(static_cast<const char*>(Inv()->GetUseDialog())), "");
}

TEST_F(ItemUseModes, TheTalkingPotionStartsItsConversationAndTheNoteGoesToTheJournal)
{
    LoadTheSave();
    OpenInventory();
    Describe(ir::kTalkingPotion);
    EXPECT_EQ(std::string(static_cast<const char*>(Inv()->GetUseDialog())), ir::kTalkDialog);
    const int nQueued = Creature(0)->GetQueueLength();
    ClickAt(PointOf(kPanel, 9));
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
    Step();
    // The conversation starts at once: it leaves the queue for the
    // creature's current action.
    EXPECT_EQ(Creature(0)->GetQueueLength(), nQueued);
    const CScriptAction& talk = Creature(0)->GetCurrentAction();
    EXPECT_EQ(talk.GetActionId(), 293);
    EXPECT_EQ(std::string(static_cast<const char*>(talk.GetString1())), ir::kTalkDialog);
    EXPECT_EQ(talk.GetInt3(), 1);
    EXPECT_EQ(talk.GetTarget().GetInstance(), Creature(0)->GetId());

    EXPECT_FALSE(GameObject()->GetJournal().HasEntry(ir::kNoteText));
    Describe(ir::kNote);
    ClickAt(PointOf(kPanel, 9));
    EXPECT_TRUE(GameObject()->GetJournal().HasEntry(ir::kNoteText));
    EXPECT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kOneButtonMessage);
    EXPECT_EQ(Inv()->GetMessageKind(), CScreenInventory::kMessageScrollRead);
    EXPECT_EQ(Inv()->GetMessageText(), 74292u);
}

TEST_F(ItemDescriptionRoad, ARightClickDrawsThePotionAndUseQueuesItsDrinkingFirst)
{
    LoadTheSave();
    Put(0, kPackFirst, ir::kPotion, 3);
    OpenInventory();
    RightClickAt(PointOf(2, 30));
    ASSERT_EQ(Inv()->GetTopPopupId(), kPanel);
    const std::vector<uint32_t> px = Step();
    // The icon in control 2 of the panel at (20, 100).
    const start_resources::Place panel = ir::PanelPlace(kPanel);
    const uint32_t nIcon = px[size_t(panel.y + 100 + 10) * kWidth + size_t(panel.x + 20 + 10)] & 0xFFFFFF;
    const uint32_t nPotion = ir::kPotionColor;
    EXPECT_EQ(nIcon, ((nPotion & 0xFF) << 16) | (nPotion & 0xFF00) | (nPotion >> 16)) << std::hex << nIcon;
    EXPECT_EQ(LabelText(0x10000000), Text(ir::kPotionName));
    EXPECT_FALSE(Description().empty());

    const int nQueued = Creature(0)->GetQueueLength();
    ClickAt(PointOf(kPanel, 9));
    EXPECT_EQ(Inv()->GetPopupCount(), 0) << "used: the panel closed";
    Step();
    ASSERT_EQ(Creature(0)->GetQueueLength(), nQueued + 1);
    const CScriptAction& drink = Creature(0)->GetQueuedAction(0);
    EXPECT_EQ(drink.GetActionId(), 34);
    EXPECT_EQ(drink.GetInt1(), kPackFirst);
    EXPECT_EQ(drink.GetInt2(), 0);
    EXPECT_EQ(std::string(static_cast<const char*>(drink.GetString2())), ir::kPotion);

    RightClickAt(PointOf(2, 30));
    ASSERT_EQ(Inv()->GetTopPopupId(), kPanel);
    PressKey(kKeyEscape);
    EXPECT_EQ(Inv()->GetPopupCount(), 0);
    EXPECT_EQ(Active(), static_cast<CEngine*>(Inv())) << "Escape closed only the panel";
}

}  // namespace inventory_item_test

namespace inventory_item_test {

using ItemIdentifyOptions = InventoryItemTest;

TEST_F(ItemIdentifyOptions, ASpentWandIsPassedOverForTheScrollAndAChargeIdentifies)
{
    LoadTheSave();
    Creature(0)->GetDerivedStats().m_lore = 0;
    OpenInventory();
    // A wand of no charges and a scroll: only the scroll can do it.
    Put(0, 19, ir::kIdentifyWand);
    Slot(0, 19)->SetUsageCount(0, 0);
    Put(0, 20, ir::kIdentifyScroll, 2);
    Describe(ir::kRing);
    ASSERT_TRUE(ButtonEnabled(8));
    ClickAt(PointOf(kPanel, 8));
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kThreeButtonMessage);
    EXPECT_EQ(Inv()->GetMessageKind(), CScreenInventory::kMessageIdentify);
    EXPECT_EQ(Inv()->GetMessageText(), 19394u);
    EXPECT_FALSE(Inv()->IsIdentifyOptionEnabled(0)) << "no identifying spell memorised";
    EXPECT_TRUE(Inv()->IsIdentifyOptionEnabled(1));
    EXPECT_TRUE(Inv()->IsIdentifyOptionEnabled(2));
    ClickAt(PointOf(CScreenInventory::kThreeButtonMessage, 0));
    EXPECT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kThreeButtonMessage) << "a disabled option does nothing";
    ClickAt(PointOf(CScreenInventory::kThreeButtonMessage, 1));
    ASSERT_EQ(Inv()->GetTopPopupId(), kPanel);
    EXPECT_TRUE(Slot(0, kPackFirst)->IsIdentified());
    EXPECT_EQ(CountIn(0, 20), 1) << "one scroll read";
    EXPECT_EQ(Slot(0, 19)->GetUsageCount(0), 0);
    EXPECT_EQ(LabelText(0x10000000), Text(ir::kRingTrueName)) << "the panel shows the known ring";
    EXPECT_EQ(LabelText(0x1000000B), "");
    PressKey(kKeyEscape);

    // A wand with charges goes first.
    Slot(0, 19)->SetUsageCount(0, 2);
    Describe(ir::kRing);
    ASSERT_FALSE(Slot(0, kPackFirst)->IsIdentified()) << "a new ring";
    ClickAt(PointOf(kPanel, 8));
    ClickAt(PointOf(CScreenInventory::kThreeButtonMessage, 1));
    EXPECT_TRUE(Slot(0, kPackFirst)->IsIdentified());
    EXPECT_EQ(Slot(0, 19)->GetUsageCount(0), 1);
    EXPECT_EQ(CountIn(0, 20), 1);
}

}  // namespace inventory_item_test

namespace inventory_item_test {

using ScrollLearning = InventoryItemTest;

TEST_F(ScrollLearning, TheResultShowsTwoTicksLaterAndAFailureGivesTheChargeBack)
{
    struct Case {
        const char* pszScroll;
        bool bAllLearn;
        bool bKnownBefore;
        bool bEnabled;
        uint32_t nResult;  // 0: the button is disabled, nothing to press
    };
    const Case cases[] = {
        {ir::kSparkScroll, false, false, true, 10830},
        // "All Learn Spell Info" opens the button even for a known spell;
        // learning it again fails.
        {ir::kSparkScroll, false, true, false, 0},
        {ir::kSparkScroll, true, true, true, 72873},
        // Level 3 lies past intelligence 10.
        {ir::kBlazeScroll, false, false, false, 0},
        {ir::kBlazeScroll, true, false, true, 32097},
    };
    ASSERT_TRUE(install_writer::WriteFile(std::filesystem::path(m_dir / "install") / "override" / "INTMOD.2da",
                                          install_writer::TextBytes(ir::IntelligenceTable())));
    LoadTheSave();
    OpenInventory();
    Inv()->SelectPortrait(1);  // the one with a mage's part
    ASSERT_EQ(Inv()->GetPortraitSelection(), 1);
    CResRef spark, blaze;
    spark = ir::kSpark;
    blaze = ir::kBlaze;
    ASSERT_EQ(CSpellLink(blaze).GetLevel(), 3);
    ASSERT_EQ(GameObject()->GetRules().GetIntModifier(Creature(1)->GetDerivedStats()), 2) << "our INTMOD";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszScroll) + (c.bAllLearn ? " all-learn" : "") + (c.bKnownBefore ? " known" : ""));
        Creature(1)->RemoveSpell(spark);
        if (c.bKnownBefore)
            Creature(1)->AddKnownSpellMage(spark, 0);
        GameObject()->GetOptions().m_bAllLearnSpellInfo = c.bAllLearn ? 1 : 0;
        Put(1, kPackFirst, c.pszScroll, 3);
        RightClickAt(PointOf(2, 30));
        ASSERT_EQ(Inv()->GetTopPopupId(), kPanel);
        EXPECT_EQ(Inv()->m_nUseButtonMode, CScreenInventory::kUseLearn);
        EXPECT_EQ(ButtonText(9), Text(17104));
        ASSERT_EQ(ButtonEnabled(9), c.bEnabled);
        if (c.nResult == 0) {
            PressKey(kKeyEscape);
            continue;
        }
        ClickAt(PointOf(kPanel, 9));
        EXPECT_EQ(Inv()->GetPopupCount(), 0);
        const bool bFailed = c.nResult != 10830;
        EXPECT_EQ(Inv()->IsLearnFailed(), bFailed);
        EXPECT_EQ(CountIn(1, kPackFirst), bFailed ? 3 : 2) << "a failure gives the charge back";
        // Tick one counts down, tick two shows the box.
        ASSERT_EQ(Inv()->GetLearnCountdown(), 1);
        Step();
        EXPECT_EQ(Inv()->GetPopupCount(), 0);
        Step();
        ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kOneButtonMessage);
        EXPECT_EQ(Inv()->GetMessageKind(), CScreenInventory::kMessageLearned);
        EXPECT_EQ(Inv()->GetMessageText(), c.nResult);
        EXPECT_EQ(Inv()->GetLearnCountdown(), -1);
        CKnownSpell* pKnown = Creature(1)->GetKnownSpellMage(0, 0);
        EXPECT_EQ(pKnown != nullptr && CResRef().CopyResRef(reinterpret_cast<const uint8_t*>(pKnown->m_resRef)) == spark,
                  c.pszScroll == std::string(ir::kSparkScroll));
        PressKey(kKeyReturn);
        EXPECT_EQ(Inv()->GetPopupCount(), 0);
    }
}

}  // namespace inventory_item_test

namespace inventory_item_test {

using ItemAbilityChoice = InventoryItemTest;

TEST_F(ItemAbilityChoice, TheSecondAbilityOfAWeaponIsChosenForItsQuickButton)
{
    LoadTheSave();
    Put(0, 35, ir::kGlaive);  // weapon slot id 1, quick weapon button 0
    OpenInventory();
    RightClickAt(PointOf(2, 1));
    ASSERT_EQ(Inv()->GetTopPopupId(), kPanel);
    EXPECT_EQ(Inv()->m_nAbilityButtonMode, 0);
    ASSERT_TRUE(ButtonEnabled(8)) << "two abilities: a choice";
    ClickAt(PointOf(kPanel, 8));
    ASSERT_EQ(Inv()->GetTopPopupId(), CScreenInventory::kAbilityPanel);
    ASSERT_NE(Inv()->GetAbilityButtons(), nullptr);
    EXPECT_EQ(Inv()->GetAbilityButtons()->size(), 2u);
    EXPECT_EQ(Inv()->GetSelectedAbility(), int32_t(Creature(0)->GetQuickWeaponButton(0).m_abilityId.m_nAbility))
        << "the quick button's ability is the choice";
    CUIPanel* pPanel = Inv()->GetManager()->GetPanel(CScreenInventory::kAbilityPanel);
    auto* pThird = dynamic_cast<CUIControlButton*>(pPanel->GetControl(3));
    ASSERT_NE(pThird, nullptr);
    EXPECT_FALSE(pThird->IsEnabled()) << "no third ability";
    // The second entry, then done.
    const start_resources::Place panel = ir::PanelPlace(CScreenInventory::kAbilityPanel);
    ClickAt(CPoint(panel.x + 20 + 50 + 10, panel.y + 20 + 10));
    EXPECT_EQ(Inv()->GetSelectedAbility(), 1);
    ClickAt(PointOf(CScreenInventory::kAbilityPanel, 7));
    EXPECT_EQ(Inv()->GetTopPopupId(), kPanel) << "back on the description";
    EXPECT_EQ(Inv()->GetAbilityButtons(), nullptr) << "the list freed";
    EXPECT_EQ(Creature(0)->GetQuickWeaponButton(0).m_abilityId.m_nAbility, 1);
    EXPECT_EQ(Creature(0)->GetQuickWeaponButton(0).m_abilityId.m_nSlot, 35);
    EXPECT_EQ(Creature(0)->GetEquipment().m_selectedWeaponAbility, 1);
}

}  // namespace inventory_item_test
