// The action bar over panel 3 of the main game screen: the button layout of
// the bar states and how they go back, the choice lists, what the buttons
// show for a leader built from records (spells, items, quick slots), and the
// frames and icons drawn for the buttons, read back from the real context.

#include "ui/button_bar_fixture.h"

namespace {

using ButtonBarStates = ButtonBar;
using ButtonBarChoiceList = ButtonBar;
using ButtonBarContents = ButtonBar;
using ButtonBarDrawing = ButtonBar;

const std::vector<int32_t> kEmptyBar(12, CBar::kTypeEmpty);
std::vector<int32_t> Entries(int32_t nFirstButton, int32_t nCount, std::vector<int32_t> types)
{
    for (int32_t n = 0; n < nCount; n++)
        types[size_t(nFirstButton + n)] = CBar::kTypeListEntry + n;
    return types;
}

// A value that is no state empties the bar; class 19 has the first class's
// buttons; a group gets the group commands.
TEST_F(ButtonBarStates, UnknownStateEmptiesAndClassesPickTheirLayout)
{
    Bar().SetState(19);
    EXPECT_EQ(Bar().GetState(), 0);
    EXPECT_EQ(Types(), kEmptyBar);
    Leader(19);
    EXPECT_EQ(Bar().GetState(), 1);
    EXPECT_EQ(Types(), (std::vector<int32_t>{5, 27, 28, 24, 25, 26, 3, 14, 21, 22, 23, 10}));
    Bar().SetState(5);
    EXPECT_EQ(Types(), (std::vector<int32_t>{5, 27, 28, 2, 12, 24, 3, 14, 21, 22, 23, 10}));
    Bar().SetState(109);
    EXPECT_EQ(Types(), (std::vector<int32_t>{5, 8, 15, 100, 100, 100, 100, 16, 17, 18, 19, 20}));
    EXPECT_EQ(Bar().GetPreviousState(), 109);
}

// A choice state remembers the base state it came from through a refresh;
// going back from a base state rebuilds it with the toggle reset.
TEST_F(ButtonBarStates, ChoiceStatesGoBackToTheirBaseState)
{
    Leader(5, Spells(2));
    Bar().SetState(5);
    Bar().SetState(103);
    EXPECT_EQ(Bar().GetPreviousState(), 5);
    EXPECT_TRUE(Bar().IsStateOverridden());
    Bar().RefreshState();
    EXPECT_EQ(Bar().GetState(), 103);
    EXPECT_EQ(Bar().GetPreviousState(), 5);
    EXPECT_TRUE(Bar().RestoreState());
    EXPECT_EQ(Bar().GetState(), 5);
    EXPECT_FALSE(Bar().IsStateOverridden());

    Bar().m_bListFirstPart = 0;
    Bar().RestoreState();
    EXPECT_EQ(Bar().GetState(), 5);
    EXPECT_EQ(Bar().m_bListFirstPart, 1u);
    EXPECT_EQ(Bar().GetButtonType(3), CBar::kTypeBattleSong);
}

// Twelve entries fit the bar; a thirteenth brings the page buttons, and a
// combined list its toggle. The thief's abilities keep "Thieving" first.
TEST_F(ButtonBarStates, ListLayoutsWithAndWithoutPages)
{
    const std::vector<int32_t> kPaged = Entries(1, 10, {43, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44});
    CGameSprite* p12 = Leader(1, Spells(12));
    Bar().SetState(103);
    EXPECT_EQ(Types(), Entries(0, 12, kEmptyBar));
    Bar().SetState(113);
    EXPECT_EQ(Types(), Entries(0, 12, kEmptyBar)) << "no toggle for 12 entries";
    EXPECT_EQ(Bar().m_nListSplit, 0);
    m_pGame->DeselectAll();
    (void)p12;

    Leader(1, Spells(13));
    Bar().SetState(103);
    EXPECT_EQ(Types(), kPaged);
    Bar().SetState(1);
    Bar().SetState(113);
    EXPECT_EQ(Types(), Entries(2, 9, {43, 67, 0, 0, 0, 0, 0, 0, 0, 0, 0, 44}));
    Bar().m_bListFirstPart = 0;
    Bar().SetState(113);
    EXPECT_EQ(Bar().GetButtonType(1), CBar::kTypeToFirstPart);
    EXPECT_EQ(Bar().m_bListFirstPart, 1u);

    m_pGame->DeselectAll();
    Leader(15, {}, {"OSGAZE"});
    EXPECT_EQ(Bar().GetState(), 15);
    Bar().SetState(106);
    EXPECT_EQ(Types(), Entries(1, 11, {12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Icon(1), "STONITEM") << "an entry without an icon";
    EXPECT_FALSE(Bar().GetButton(2).m_bPresent) << "past the end of the list";
    EXPECT_EQ(Bar().GetPreviousState(), 15);
}

// The lists by kind for the first selected creature; the bar frees the
// one it holds on every change of state.
TEST_F(ButtonBarChoiceList, KindsAndOwnership)
{
    EXPECT_EQ(CBar::GetChoiceList(0, 2, false), nullptr) << "nobody selected";
    CGameSprite* p = Leader(1, Spells(3), {"OSGAZE"});
    EXPECT_EQ(CBar::GetChoiceList(0, 0, false), nullptr);
    EXPECT_EQ(CBar::GetChoiceList(0, 6, false), nullptr);
    struct Case {
        int32_t nKind;
        size_t nEntries;
    };
    for (const Case& c : {Case{2, 3}, Case{4, 1}, Case{5, 0}, Case{1, 1}}) {
        CButtonList* pList = CBar::GetChoiceList(35, c.nKind, false);
        ASSERT_NE(pList, nullptr) << c.nKind;
        EXPECT_EQ(pList->size(), c.nEntries) << "kind " << c.nKind;
        delete pList;
    }
    CButtonData special;
    special.m_icon = "OSSPLI";
    p->SetEffectAbilityButtons({special, special});
    Bar().SetState(CBar::kStateSpecialList);
    ASSERT_NE(CBar::s_pChoiceList, nullptr);
    EXPECT_EQ(CBar::s_pChoiceList->size(), 2u);
    EXPECT_EQ(Icon(0), "OSSPLI");
    EXPECT_FALSE(Bar().GetButton(2).m_bPresent);
    Bar().SetState(1);
    EXPECT_EQ(CBar::s_pChoiceList, nullptr);
    CBar::FreeChoiceList();
}

// Both weapon slots empty: the fist shows once, on the slot in use.
// Formations by number, and quick spells with and without a hot key.
TEST_F(ButtonBarContents, QuickSlotsFistFormationsAndHotKeys)
{
    CGameSprite* p = Leader(1, {"SPWI101"});
    Bar().SetState(1);
    EXPECT_EQ(Icon(1), "FIST");
    EXPECT_EQ(Icon(2), "STONWEAP");
    EXPECT_TRUE(Bar().GetButton(1).m_bInUse);
    EXPECT_FALSE(Bar().GetButton(2).m_bInUse);
    EXPECT_EQ(Control(1)->GetToolTipKeyBinding(0), 36);
    EXPECT_EQ(Control(2)->GetToolTipText(), "F3");

    m_pGame->GetGameMode().m_quickFormations[0] = 11;
    m_pGame->GetGameMode().m_quickFormations[1] = -1;
    m_pGame->GetGameMode().m_quickFormations[2] = int16_t(m_pGame->GetFormation());
    Bar().SetState(109);
    EXPECT_EQ(Icon(7), "FORMB");
    EXPECT_EQ(Icon(8), "STONFORM");
    EXPECT_TRUE(Bar().GetButton(9).m_bSelected) << "the current formation";
    EXPECT_EQ(Control(7)->GetToolTipStrref(), 4935);

    CButtonData bolt;
    bolt.m_abilityId.m_resRef = "OSSPL01";
    bolt.m_nCount = 0;
    CButtonData known = bolt;
    known.m_abilityId.m_resRef = "SPWI101";
    p->SetQuickSpellButton(0, bolt);
    p->SetQuickSpellButton(1, known);
    Bar().SetState(1);
    EXPECT_EQ(Control(3)->GetToolTipKeyBinding(0), CBar::kNoKey);
    EXPECT_EQ(Control(3)->GetToolTipKeyBinding(1), 33);
    EXPECT_EQ(Control(4)->GetToolTipKeyBinding(0), 48 + 49) << "the first wizard spell of the table";
    EXPECT_EQ(Control(4)->GetToolTipKeyBinding(1), 34);
    EXPECT_EQ(Control(3)->GetToolTipStrref(), 4938);
    EXPECT_EQ(Icon(5), "STONSPEL");
    EXPECT_EQ(CBar::FindSpellHotKey(BarResRef("SPPR508")), 48 + 48);
    EXPECT_EQ(CBar::GetSpellHotKeySpell(125), "SPWI605");
}

// In the cast list with 13 spells the entries start at the list top on
// buttons 1 to 10; the frame buttons take their frames and strrefs.
TEST_F(ButtonBarContents, CastListFromItsTop)
{
    Leader(1, Spells(kSpells));
    Bar().SetState(103);
    Bar().m_nListTop = 2;
    Bar().UpdateButtons();
    EXPECT_TRUE(Bar().GetButton(0).m_bFrameButton);
    EXPECT_EQ(Bar().GetButton(0).m_nFrameNormal, 64);
    EXPECT_EQ(Control(0)->GetToolTipStrref(), -1);
    ASSERT_NE(CBar::s_pChoiceList, nullptr);
    for (int n = 1; n <= 10; n++) {
        EXPECT_EQ(Bar().GetButton(n).m_icon, "OSSPLI");
        EXPECT_EQ(Bar().GetButton(n).m_nCount, 1);
        EXPECT_EQ(uint32_t(Control(n)->GetToolTipStrref()), (*CBar::s_pChoiceList)[size_t(n + 1)].m_nName == uint32_t(-1)
                                                                  ? 4938u
                                                                  : (*CBar::s_pChoiceList)[size_t(n + 1)].m_nName);
    }
    Bar().m_nListTop = 10;
    Bar().UpdateButtons();
    EXPECT_TRUE(Bar().GetButton(3).m_bPresent) << "entry 12";
    EXPECT_FALSE(Bar().GetButton(4).m_bPresent);
}

// A permission flag disables its button, "Dialog" included, but never a
// weapon or formation slot; without a leader the list buttons are disabled
// and the cooldown and turning tests leave theirs alone.
TEST_F(ButtonBarContents, PermissionFlagsAndNoLeader)
{
    CGameSprite* p = Leader(1, Spells(1));
    Bar().SetState(1);
    EXPECT_FALSE(Bar().GetButton(0).m_bDisabled);
    EXPECT_FALSE(Bar().GetButton(6).m_bDisabled) << "a castable spell";
    EXPECT_TRUE(Bar().GetButton(7).m_bDisabled) << "no usable item";
    for (uint32_t& nFlag : p->GetActiveStats().m_flags)
        nFlag = 1;
    Bar().UpdateButtons();
    for (int n : {0, 3, 6, 8})
        EXPECT_TRUE(Bar().GetButton(n).m_bDisabled) << n;
    EXPECT_FALSE(Bar().GetButton(1).m_bDisabled);
    EXPECT_EQ(Bar().FindButton(CBar::kTypeDialog), -1);
    EXPECT_EQ(Bar().FindButton(CBar::kTypeWeaponSlot), 1);
    Bar().SetState(109);
    EXPECT_FALSE(Bar().GetButton(7).m_bDisabled);

    m_pGame->DeselectAll();
    for (int32_t nState : {1, 15}) {
        Bar().SetState(nState);
        EXPECT_EQ(Bar().GetLeaderModalState(), 0);
        EXPECT_FALSE(Bar().GetButton(0).m_bDisabled);
        EXPECT_TRUE(Bar().GetButton(7).m_bDisabled) << nState;
        EXPECT_EQ(bool(Bar().GetButton(11).m_bDisabled), nState != 15);
    }
    EXPECT_FALSE(Bar().GetButton(4).m_bDisabled) << "turn undead without a leader";
    EXPECT_FALSE(Bar().GetButton(5).m_bDisabled) << "stealth without a leader";
    EXPECT_EQ(Icon(1), "STONWEAP");
}

// Frames of "GUIBTACT" (one on while pressed), the selection frame of
// "GUIWDBUT" behind an icon button, grey for a disabled button and the
// highlight behind the weapon in use.
TEST_F(ButtonBarDrawing, FramesSelectionGreyAndHighlight)
{
    Leader(1);
    Bar().SetState(1);
    EXPECT_EQ(At(Draw(0), 20, 20), ActionColour(4)) << "\"Dialog\"";
    EXPECT_EQ(At(Draw(0, true), 20, 20), ActionColour(5));
    Bar().SetSelectedButton(CBar::kTypeDialog);
    Bar().UpdateButtons();
    EXPECT_EQ(At(Draw(0), 20, 20), ActionColour(6));

    const std::vector<uint32_t> weapon = Draw(1);
    EXPECT_EQ(At(weapon, 1, 1), kHighlight);
    EXPECT_EQ(At(weapon, 20, 20), kIcon);
    EXPECT_EQ(At(Draw(2), 1, 1), 0u) << "no highlight on the slot not in use";

    Bar().SetSelectedButton(CBar::kTypeWeaponSlot);
    Bar().UpdateButtons();
    const std::vector<uint32_t> selected = Draw(1);
    EXPECT_EQ(At(selected, 1, 1), SelectColour(24 + 2)) << "frame 24 + 2n";
    EXPECT_EQ(At(Draw(1, true), 1, 1), SelectColour(24 + 3));

    const uint32_t nGrey = At(Draw(6), 20, 20);  // "Cast Spell" without spells
    ASSERT_TRUE(Bar().GetButton(6).m_bDisabled);
    EXPECT_NE(nGrey, 0u);
    EXPECT_EQ(nGrey & 0xFF, (nGrey >> 8) & 0xFF);
    EXPECT_EQ(nGrey & 0xFF, (nGrey >> 16) & 0xFF);

    EXPECT_TRUE(Bar().DrawButtonFrame(CPoint(0, 0), CRect(0, 0, 1, 1), false, 12));
    Bar().SetState(0);
    EXPECT_TRUE(Bar().DrawButtonFrame(CPoint(0, 0), CRect(0, 0, 1, 1), false, 0)) << "nothing shown";
}

// A quick item takes the uses its wand has now: the wand's charges show at
// the left, and a stack of one shows no count.
TEST_F(ButtonBarContents, QuickItemChargesComeFromTheItem)
{
    CGameSprite* p = Leader(1);
    CItem* pWand = new CItem(BarResRef("OSWAND"), 3, 0, 0, 0, 0);
    p->GetEquipment().m_items[15] = pWand;
    CButtonData button;
    p->FillItemButton(15, 0, button);
    p->SetQuickItemButton(0, button);
    pWand->SetUsageCount(0, 2);
    CButtonData out;
    Bar().GetQuickButtonData(0, out, 3);
    EXPECT_EQ(out.m_nCount, 2) << "refreshed from the wand";
    Bar().SetState(1);
    EXPECT_EQ(Icon(8), "OSWANDI");
    EXPECT_EQ(Bar().GetButton(8).m_nCharges, 2);
    EXPECT_EQ(Bar().GetButton(8).m_nCount, 0);
    EXPECT_EQ(Icon(9), "STONITEM");
    EXPECT_EQ(Control(9)->GetToolTipStrref(), 4937);
}

// A spell slot whose spell has no copy left draws the number 0; an empty
// one draws no number.
TEST_F(ButtonBarDrawing, SpellSlotNumbers)
{
    CGameSprite* p = Leader(1, Spells(1));
    CButtonData spent;
    spent.m_icon = "OSSPLI";
    spent.m_abilityId = CAbilityId::OfSpell(BarResRef("OSSPL02"));
    spent.m_nCount = 0;
    p->SetQuickSpellButton(0, spent);
    Bar().SetState(1);
    ASSERT_EQ(Icon(3), "OSSPLI");
    ASSERT_EQ(Icon(4), "STONSPEL");
    EXPECT_GT(CountOf(Draw(3), DigitColour(0)), 0);
    const std::vector<uint32_t> empty = Draw(4);
    EXPECT_EQ(CountOf(empty, DigitColour(0)), 0);
    EXPECT_GT(CountOf(empty, kIcon), 0) << "the placeholder is drawn";
}

}  // namespace
