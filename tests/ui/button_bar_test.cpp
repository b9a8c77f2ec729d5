// The action bar over panel 3 of the main game screen: the button layout of
// the bar states and how they go back, the choice lists, what the buttons
// show for a leader built from records (spells, items, quick slots), and the
// frames and icons drawn for the buttons, read back from the real context.

#include <SDL.h>

#include <string>
#include <vector>

#include "app/OstrelMesoth.h"
#include "area/orders_fixture.h"
#include "creature/Item.h"
#include "creature/itm_writer.h"
#include "creature/spl_writer.h"
#include "screens/boot/ScreenBoot.h"
#include "screens/world/ScreenWorld.h"
#include "ui/GameButtonArray.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "ui/control_files.h"
#include "video/DrawLayer.h"
#include "video/VidMode.h"
#include "video/gl_context.h"

namespace {

using CBar = CGameButtonArray;

constexpr int32_t kBarX = 100, kBarY = 440, kButtonSize = 40;
constexpr int kSpells = 13;

// "GUIBTACT" and "GUIWDBUT": frame f is 40 x 40 of colour ActionColour(f)
// or SelectColour(f), never grey.
uint32_t ActionColour(int f) { return 0x000040u | uint32_t(f * 3) << 8; }
uint32_t SelectColour(int f) { return 0x400000u | uint32_t(f * 3) << 8; }
constexpr uint32_t kHighlight = 0x00C0C0;
constexpr uint32_t kIcon = 0xC000C0;
uint32_t DigitColour(int d) { return 0x00A000u | uint32_t(d * 8); }

std::string BarPanels()
{
    using namespace chu_writer;
    auto W = [](uint32_t nId, int16_t x, int16_t y, uint16_t w, uint16_t h) {
        return Window{nId, x, y, w, h, "", 0, {}};
    };
    Window bar = W(3, kBarX, kBarY, 12 * kButtonSize, kButtonSize);
    for (uint32_t n = 0; n < 12; n++)
        bar.controls.push_back(Button(n, uint16_t(n * kButtonSize), 0, kButtonSize, kButtonSize, "NOCELL"));
    const Bytes chu = Write({W(0, 0, 0, 40, 200), W(1, 984, 0, 40, 200), W(2, 0, 0, 1024, 768), bar});
    return std::string(chu.begin(), chu.end());
}

std::string BarCell(uint16_t nFrames, uint16_t nSize, uint32_t (*pColour)(int))
{
    std::vector<uitest::CellFrame> frames;
    std::vector<uint32_t> palette{0};
    for (uint16_t f = 0; f < nFrames; f++) {
        frames.push_back({nSize, nSize, uint8_t(f + 1)});
        palette.push_back(pColour(f) | 0xFF000000u);
    }
    return uitest::Text(uitest::SolidCell(frames, palette));
}

CResRef BarResRef(const std::string& s)
{
    CResRef name;
    name = s.c_str();
    return name;
}

std::string SpellName(int n)
{
    char sz[9];
    snprintf(sz, sizeof(sz), "OSSPL%02d", n);
    return sz;
}

class ButtonBar : public OrdersTest {
protected:
    void SetUp() override
    {
        VisGameTest::SetUp();
        WriteOverride("GUIW.chu", BarPanels());
        WriteOverride("GUIW10.chu", BarPanels());
        WriteOverride("GUIBTACT.bam", BarCell(72, kButtonSize, ActionColour));
        WriteOverride("GUIWDBUT.bam", BarCell(48, kButtonSize, SelectColour));
        WriteOverride("HIGHLGHT.bam", BarCell(1, kButtonSize, [](int) { return kHighlight; }));
        // Icons: frame 1 is drawn, 10 x 10 in the middle of the button.
        for (const char* pszIcon : {"FIST", "STONWEAP", "STONSPEL", "OSSPLI"})
            WriteOverride(std::string(pszIcon) + ".bam", BarCell(2, 10, [](int) { return kIcon; }));
        for (int n = 1; n <= kSpells; n++)
            WriteSpell(SpellName(n), 2, "OSSPLI");
        WriteSpell("SPWI101", 2, "OSSPLI");
        WriteSpell("OSGAZE", 4, "");
        itm_writer::Item fist;
        fist.category = 28;
        fist.abilities.resize(1);
        fist.abilities[0].location = 1, fist.abilities[0].icon = "FIST";
        WriteItem("FIST", fist);
        itm_writer::Item wand;
        wand.category = 35;
        wand.abilities.resize(1);
        wand.abilities[0].location = 3, wand.abilities[0].target = 5, wand.abilities[0].maxCharges = 5;
        wand.abilities[0].icon = "OSWANDI";
        WriteItem("OSWAND", wand);
        // Digit d of the numbers is 4 x 6 of DigitColour(d).
        std::vector<uitest::CellFrame> digits;
        std::vector<uint32_t> palette{0};
        for (uint8_t d = 0; d < 10; d++) {
            digits.push_back({4, 6, uint8_t(d + 1)});
            palette.push_back(DigitColour(d) | 0xFF000000u);
        }
        WriteOverride("NUMBER.bam", uitest::Text(uitest::SolidCell(digits, palette)));
        ASSERT_TRUE(glctx::Open(1024, 768));
        glctx::StartDrawLayer(1024, 768);
        Start();
        if (CVidMode* pVidMode = *m_pApp->GetVideoModeMember())
            pVidMode->SetWindowSize(1024, 768);
        m_pGame->SetGameLoaded(1);
        m_pWorld = m_pApp->GetWorldScreen();
        m_strSuffix = g_strWorldPanelSuffix;
        m_pArea = BlankArea(0, "OSTAR1");
        Show(m_pArea);
        m_pWorld->EngineGameInit();
        m_pApp->SelectEngine(m_pWorld);
    }

    void TearDown() override
    {
        g_strWorldPanelSuffix = m_strSuffix;
        if (m_pApp != nullptr) {
            m_pApp->SelectEngine(m_pApp->GetBootScreen());
            m_pGame->DestroyGame(0, 0);
        }
        DrawShutdown();
        OrdersTest::TearDown();
    }

    void WriteSpell(const std::string& name, uint16_t nLocation, const char* pszIcon) const
    {
        spl_writer::Spell spell;
        spl_writer::Ability ability;
        ability.location = nLocation, ability.icon = pszIcon;
        spell.abilities.push_back(ability);
        spl_writer::Bytes bytes = spl_writer::Write(spell);
        WriteOverride(name + ".spl", std::string(bytes.begin(), bytes.end()));
    }
    void WriteItem(const std::string& name, const itm_writer::Item& item) const
    {
        itm_writer::Bytes bytes = itm_writer::Write(item);
        WriteOverride(name + ".itm", std::string(bytes.begin(), bytes.end()));
    }

    // A party member of the class, selected alone, with one castable
    // wizard copy of each named spell (innate ones in the innate book).
    CGameSprite* Leader(uint8_t nClass, const std::vector<std::string>& spells = {},
                        const std::vector<std::string>& innate = {})
    {
        cre_writer::Creature c;
        c.klass = nClass;
        auto book = [&](const std::vector<std::string>& names, uint16_t nKind) {
            if (names.empty())
                return;
            c.infos.push_back({0, 20, 20, nKind, uint32_t(c.memorized.size()), 0});
            for (const std::string& name : names) {
                c.infos.back().count++;
                c.known.push_back({name, 0, nKind});
                c.memorized.push_back({name, 1, 0});
            }
        };
        book(spells, 1);
        book(innate, 2);
        std::vector<uint8_t> bytes = cre_writer::Write(c);
        auto* pSprite = new CGameSprite(bytes.data(), uint32_t(bytes.size()), "OSTMEMBER");
        EXPECT_TRUE(pSprite->IsBuilt());
        pSprite->AddToArea(m_pArea, CPoint(200, 200), 0, CGameArea::kListFront);
        m_pArea->UpdateObjectLists();
        EXPECT_TRUE(m_pGame->AddCharacterToParty(pSprite->GetId(), -1));
        m_pGame->SelectCharacter(pSprite->GetId(), 0);
        m_pGame->UpdateButtonBarForSelection();
        return pSprite;
    }
    static std::vector<std::string> Spells(int nCount)
    {
        std::vector<std::string> names;
        for (int n = 1; n <= nCount; n++)
            names.push_back(SpellName(n));
        return names;
    }

    CGameButtonArray& Bar() { return m_pGame->GetButtonArray(); }
    std::vector<int32_t> Types()
    {
        std::vector<int32_t> types;
        for (int n = 0; n < CBar::kButtons; n++)
            types.push_back(Bar().GetButtonType(n));
        return types;
    }
    CUIControlBase* Control(int n) { return m_pWorld->GetManager()->GetPanel(3)->GetControl(uint32_t(n)); }
    std::string Icon(int n) { return static_cast<const char*>(Bar().GetButton(n).m_icon.GetResRefStr()); }

    // Button n drawn as its control draws it: the frame, then the icon; the
    // pixels of the button read back.
    std::vector<uint32_t> Draw(int n, bool bPressed = false)
    {
        DrawClear();
        const CPoint pt(kBarX + n * kButtonSize, kBarY);
        const CRect rClip(pt.x, pt.y, pt.x + kButtonSize, pt.y + kButtonSize);
        Bar().DrawButtonFrame(pt, rClip, bPressed, n);
        Bar().DrawButtonIcon(pt, rClip, bPressed, n);
        DrawFlush();
        return glctx::ReadBack(pt.x, pt.y, kButtonSize, kButtonSize, 768);
    }
    static int CountOf(const std::vector<uint32_t>& px, uint32_t nColour)
    {
        int n = 0;
        for (uint32_t p : px)
            n += (p & 0xFFFFFF) == nColour ? 1 : 0;
        return n;
    }
    static uint32_t At(const std::vector<uint32_t>& px, int x, int y) { return px[size_t(y) * kButtonSize + x] & 0xFFFFFF; }

    CScreenWorld* m_pWorld = nullptr;
    CGameArea* m_pArea = nullptr;
    CString m_strSuffix;
};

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
