// Panel files and panels: the records as the manager reads them, where the
// panels go, how input reaches their controls and what they redraw.
#include <gtest/gtest.h>

#include "ui/Menu.h"
#include "ui/UIControlButtonPortraits.h"
#include "ui/UIControlFactory.h"
#include "ui_fixture.h"

using uitest::CRecordingControl;

namespace {

CUIControlBase* Control(CUIManager& manager, uint32_t nPanel, uint32_t nControl)
{
    CUIPanel* pPanel = manager.GetPanel(nPanel);
    return pPanel != nullptr ? pPanel->GetControl(nControl) : nullptr;
}

// The panel ids in list order: drawing order, the reverse of hit order.
std::vector<uint32_t> Order(const CUIManager& manager)
{
    std::vector<uint32_t> ids;
    for (POSITION pos = manager.GetPanels().GetHeadPosition(); pos != nullptr;)
        ids.push_back(manager.GetPanels().GetNext(pos)->GetId());
    return ids;
}

}  // namespace

// The writer's bytes, once, against a dump made by hand from the format.
TEST(PanelFileRecord, WriterMatchesHandMadeDump)
{
    using namespace chu_writer;
    const Bytes bytes = Write({Window{7, -2, 3, 40, 30, "GTBACK0", 0x10,
                                      {Label(5, 1, 2, 3, 4, 0x1234, "NORMAL", 0xABCDEF, 4)}}});
    const Bytes dump = {
        'C', 'H', 'U', 'I', 'V', '1', ' ', ' ', 1, 0, 0, 0, 48, 0, 0, 0, 20, 0, 0, 0,  // header
        7, 0, 0, 0, 0xFE, 0xFF, 3, 0, 40, 0, 30, 0, 1, 0, 1, 0,                       // window: id, x, y, w, h, kind, count
        'G', 'T', 'B', 'A', 'C', 'K', '0', 0, 0, 0, 0x10, 0,                           // mosaic, first control, flags
        56, 0, 0, 0, 36, 0, 0, 0,                                                       // control table
        5, 0, 0, 0, 1, 0, 2, 0, 3, 0, 4, 0, 6, 0,                                      // common header
        0x34, 0x12, 0, 0, 'N', 'O', 'R', 'M', 'A', 'L', 0, 0,                          // strref, font
        0xEF, 0xCD, 0xAB, 0, 0, 0, 0, 0, 4, 0,                                         // colours, flags
    };
    EXPECT_EQ(bytes, dump);

    // An edit field's 32-byte text without its zero is read as 32 characters.
    const chu_writer::Control edit = Edit(1, 0, 0, 9, 9, "NORMAL", std::string(32, 'k'));
    const Bytes file = Write({Window{1, 0, 0, 9, 9, "", 0, {edit}}});
    const CUIControlRecord record{file.data() + (file[48] | file[49] << 8), 106};
    EXPECT_EQ(record.GetNeededLength(), 106u);
    EXPECT_EQ(record.TextAt(68, 32).GetLength(), 32);
    EXPECT_STREQ(record.ResRefAt(58).GetResRefStr(), "NORMAL");
}

// Every record type read through the header fields, the factory's rules for
// the test file's ids, flag 2 and a second load.
TEST_F(UITest, PanelFileRecordBuildsPanelsAndControls)
{
    CUIManager& manager = Load();
    ASSERT_TRUE(manager.IsLoaded());
    ASSERT_EQ(manager.GetPanels().GetCount(), 3);
    EXPECT_EQ(manager.GetPanel(2), nullptr) << "a window with flag 2 is no panel";
    const CUIPanel* p0 = manager.GetPanel(0);
    ASSERT_NE(p0, nullptr);
    EXPECT_EQ(p0->GetControls().GetCount(), 4) << "control 3's row names a class not built: its generic class";

    auto* pLabel = dynamic_cast<CUIControlLabel*>(Control(manager, 0, 10));
    ASSERT_NE(pLabel, nullptr);
    EXPECT_EQ(pLabel->GetType(), CUIControlBase::kTypeLabel);
    EXPECT_EQ(pLabel->GetPosition(), CPoint(10, 10));
    EXPECT_EQ(pLabel->GetFilePosition(), CPoint(10, 10));
    EXPECT_EQ(pLabel->GetSize().cx, 40);
    EXPECT_FALSE(pLabel->GetHasHoverToolTip()) << "a label never wants the hover tick";
    EXPECT_TRUE(p0->GetHasHoverToolTips()) << "the panel keeps the record's flag";
    EXPECT_NE(dynamic_cast<CUIControlScrollBar*>(Control(manager, 0, 11)), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlTextDisplay*>(Control(manager, 0, 12)), nullptr);
    EXPECT_EQ(Control(manager, 0, 11)->GetType(), CUIControlBase::kTypeScrollBar);
    EXPECT_NE(Control(manager, 1, 6), nullptr);
    EXPECT_NE(dynamic_cast<CUIControlButtonPortrait*>(Control(manager, 1, 2)), nullptr) << "the portraits' row has its class";
    EXPECT_EQ(manager.GetPanel(4)->GetControls().GetCount(), 0) << "panel 4 is not in the branch";

    // A second load without unloading keeps the first file.
    CResRef other;
    other = "GUIBASE";
    manager.LoadScreen(&m_screen, other);
    EXPECT_TRUE(manager.GetPanelFileName() == "GUITEST");
    EXPECT_EQ(manager.GetPanels().GetCount(), 3);

    manager.UnloadPanels();
    EXPECT_FALSE(manager.IsLoaded());
    EXPECT_EQ(manager.GetPanel(0), nullptr);
}

// A record shorter than its type reads makes no control; a label id of
// 0xFFFFFFF or more is a label on any panel.
TEST_F(UITest, PanelFileRecordShortRecordsAndLabelIds)
{
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(4);
    struct Case {
        chu_writer::Control control;
        size_t nCut;        // bytes taken off the record
        bool bBuilt;
    };
    const Case cases[] = {
        {chu_writer::Label(0xFFFFFFF, 0, 0, 5, 5, 0, "NOFONT"), 0, true},
        {chu_writer::Label(0xFFFFFFF, 0, 0, 5, 5, 0, "NOFONT"), 1, false},  // 35 of 36 bytes
        {chu_writer::ScrollBar(0xFFFFFFF, 0, 0, 5, 5, "NOCELL", 1), 0, true},  // a label all the same
        {chu_writer::TextArea(0xFFFFFFF, 0, 0, 5, 5, "NOFONT"), 1, false},
        {chu_writer::Header(0xFFFFFFF, 0, 0, 5, 5, 1, 14), 0, false},  // a label id needs a label's bytes
    };
    for (const Case& c : cases) {
        chu_writer::Bytes record(14 + c.control.tail.size() - c.nCut, 0);
        chu_writer::Window w{9, 0, 0, 9, 9, "", 0, {c.control}};
        const chu_writer::Bytes file = chu_writer::Write({w});
        const uint32_t nAt = file[48] | file[49] << 8;
        CUIControlRecord r{file.data() + nAt, uint32_t(record.size())};
        EXPECT_EQ(pPanel->AddControl(r, "GUITEST"), c.bBuilt) << c.control.nTypeWord << " cut " << c.nCut;
        pPanel->RemoveControl(0xFFFFFFF);
    }
}

// 1280 x 1024 with a 200 x 150 block: plain panels move by the centring
// offset, aligned ones to the block's edges, and a panel taller than 786
// moves without counting towards the block.
TEST_F(UITest, PanelPlacementCentresTheBlockAndAlignsByFlags)
{
    CUIManager& manager = Load(1280, 1024);
    const CPoint off((1280 - 200) / 2, (1024 - 150) / 2);
    EXPECT_EQ(manager.GetPanelOffset(), off);
    EXPECT_EQ(manager.GetPanel(0)->GetPosition(), off);
    EXPECT_EQ(manager.GetPanel(1)->GetPosition(), CPoint(100 + off.x, 50 + off.y));
    EXPECT_EQ(manager.GetPanel(4)->GetPosition(), CPoint(off.x + 200 - 50, 100 + off.y)) << "flush with the block";

    struct Case {
        uint16_t nFlags;
        CPoint pt;  // expected, relative to the offset
    };
    const Case cases[] = {
        {4, CPoint(0, 100)},   {8, CPoint(150, 100)},  {4 | 8, CPoint(0, 100)},   {64 | 8, CPoint(75, 100)},
        {16, CPoint(20, 0)},   {32, CPoint(20, 110)},  {128 | 32, CPoint(20, 55)}, {1, CPoint(20, 100)},
    };
    for (const Case& c : cases) {
        CUIManager block;
        block.AddPanel(new CUIPanel(&block, 0, CPoint(0, 0), CSize(200, 150)));
        auto* pPanel = new CUIPanel(&block, 50, CPoint(20, 100), CSize(50, 40), c.nFlags);
        block.AddPanel(pPanel);
        block.ResetPanelPositions();
        EXPECT_EQ(pPanel->GetPosition(), CPoint(off.x + c.pt.x, off.y + c.pt.y)) << "flags " << c.nFlags;
    }

    // A tall panel is moved but does not widen the block.
    auto* pTall = new CUIPanel(&manager, 60, CPoint(0, 0), CSize(300, 900));
    manager.AddPanel(pTall);
    manager.ResetPanelPositions();
    EXPECT_EQ(manager.GetPanelOffset(), off);
    EXPECT_EQ(pTall->GetPosition(), off);
}

// Right and bottom edges: outside a panel, inside a control.
TEST_F(UITest, PanelPlacementEdgesAndOffsets)
{
    CUIManager& manager = Load();
    CUIPanel* p1 = manager.GetPanel(1);
    p1->SetPosition(CPoint(100, 50));
    EXPECT_TRUE(p1->IsPointInside(CPoint(100, 50)));
    EXPECT_FALSE(p1->IsPointInside(CPoint(200, 60)));
    EXPECT_FALSE(p1->IsPointInside(CPoint(150, 150)));
    const CUIControlBase* pLabel = p1->GetControl(6);  // (0, 0) 30 x 30
    EXPECT_TRUE(pLabel->IsOver(CPoint(30, 30)));
    EXPECT_FALSE(pLabel->IsOver(CPoint(31, 30)));
    EXPECT_TRUE(manager.IsPointOverPanel(199, 149));
    EXPECT_FALSE(manager.IsPointOverPanel(200, 150));

    p1->MoveToOffset(CPoint(7, -3));
    EXPECT_EQ(p1->GetPosition(), CPoint(107, 47));

    // The side panels' bottom controls follow the panel's new height.
    auto* pSide = new CUIPanel(&manager, 0, CPoint(0, 0), CSize(60, 700), CUIPanel::kFlagStretchLeft);
    for (uint32_t nId : {8u, 9u, 11u}) {
        auto* pControl = new CRecordingControl(pSide, nId, CRect(5, 600, 10, 610), m_log);
        pSide->AddControl(pControl);
    }
    pSide->SetSize(CSize(60, 900));
    pSide->AnchorBottomControls();
    EXPECT_EQ(pSide->GetControl(8)->GetPosition().y, 600);
    EXPECT_EQ(pSide->GetControl(9)->GetPosition().y, 0 + 200) << "file y 0 for a control the program placed";
    delete pSide;
}

// Moving a panel behind another changes which one is hit first.
TEST_F(UITest, PanelInputRouteOverlapAndOrder)
{
    CUIManager& manager = Load();
    m_pApp->SelectEngine(&m_screen);
    CUIPanel* p0 = manager.GetPanel(0);
    CUIPanel* p1 = manager.GetPanel(1);
    p0->SetPosition(CPoint(0, 0));
    p1->SetPosition(CPoint(100, 50));
    p0->AddControl(new CRecordingControl(p0, 40, CRect(100, 50, 150, 100), m_log));
    p1->AddControl(new CRecordingControl(p1, 41, CRect(0, 0, 50, 50), m_log));
    p0->GetControl(12)->SetActive(false);  // the text area under both takes presses itself

    m_screen.OnLButtonDown(120, 70);  // inside both panels
    EXPECT_EQ(Take(), (std::vector<std::string>{"c41 down 20,20"})) << "the later window is hit first";
    manager.MovePanelAfter(0, 1);
    m_screen.OnLButtonDown(120, 70);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c40 down 120,70"}));
    EXPECT_EQ(Order(manager), (std::vector<uint32_t>{1, 0, 4}));
    manager.MovePanelAfter(0, 77);  // a missing panel changes nothing
    EXPECT_EQ(Order(manager), (std::vector<uint32_t>{1, 0, 4}));

    // A control that does not take the press lets the walk go on.
    static_cast<CRecordingControl*>(p0->GetControl(40))->m_bTakes = false;
    m_screen.OnLButtonDown(120, 70);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c40 down 120,70", "c41 down 20,20"}));
    // Hidden or inactive managers offer nothing.
    manager.SetHidden(true);
    m_screen.OnLButtonDown(120, 70);
    manager.SetHidden(false);
    manager.SetActive(false);
    m_screen.OnLButtonDown(120, 70);
    manager.SetActive(true);
    EXPECT_TRUE(Take().empty());
}

// The scroll bar's extended area lies over the text: a control there gets
// the press first, the bar itself gets it in the second pass, and a double
// click never reaches a bar.
TEST_F(UITest, PanelInputRouteScrollBarsComeSecond)
{
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(4);
    pPanel->SetPosition(CPoint(0, 0));
    auto* pBar = new CRecordingControl(pPanel, 1, CRect(40, 0, 45, 30), m_log, CUIControlBase::kTypeScrollBar);
    pPanel->AddControl(pBar);
    pPanel->AddControl(new CRecordingControl(pPanel, 2, CRect(0, 0, 20, 10), m_log));
    // Text control 3 under the bar's extended area; a real bar extends through ExtendScrollBarArea.
    auto* pReal = new CUIControlScrollBar(pPanel, 4);
    pReal->SetPosition(CPoint(40, 0));
    pReal->SetSize(CSize(5, 30));
    pPanel->AddControl(pReal);
    pPanel->ExtendScrollBarArea(4, 2);
    EXPECT_EQ(pReal->GetExtendedArea(), CRect(0, 0, 40, 30));
    EXPECT_TRUE(pReal->IsOver(CPoint(10, 20)));

    EXPECT_TRUE(pPanel->OnLButtonDown(CPoint(5, 5)));
    EXPECT_EQ(Take(), (std::vector<std::string>{"c2 down 5,5"}));
    EXPECT_TRUE(pPanel->OnLButtonDown(CPoint(42, 5)));
    EXPECT_EQ(Take(), (std::vector<std::string>{"c1 down 42,5"}));
    EXPECT_FALSE(pPanel->OnLButtonDblClk(CPoint(42, 5)));
    EXPECT_TRUE(Take().empty());
    EXPECT_TRUE(pPanel->OnRButtonDown(CPoint(42, 5)));
    EXPECT_EQ(Take(), (std::vector<std::string>{"c1 rdown 42,5"}));

    // Removing the captured control releases the capture first.
    manager.SetCapture(pBar, CUIManager::kCaptureLeft);
    Take();
    EXPECT_TRUE(pPanel->RemoveControl(1));
    EXPECT_EQ(Take(), (std::vector<std::string>{"c1 lose"}));
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_FALSE(pPanel->RemoveControl(1));
}

// Pointer moves: only panels and controls that want them, the first control
// from the tail.
TEST_F(UITest, PanelInputRoutePointerMoves)
{
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(1);
    pPanel->SetPosition(CPoint(100, 50));
    auto* pA = new CRecordingControl(pPanel, 30, CRect(0, 0, 50, 50), m_log);
    auto* pB = new CRecordingControl(pPanel, 31, CRect(0, 0, 50, 50), m_log);
    pPanel->AddControl(pA);
    pPanel->AddControl(pB);
    Pointer(110, 60);
    m_screen.OnMouseMove(110, 60);
    EXPECT_TRUE(Take().empty()) << "no control wants moves";
    pA->SetWantsMouseMove(true);
    pB->SetWantsMouseMove(true);
    pPanel->SetWantsMouseMove(true);
    m_screen.OnMouseMove(110, 60);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c31 move 10,10"}));
}

// Two invalidations join; the dirty area redraws on two frames and then no
// more; the controls touching it are redrawn with their clip rectangles.
TEST_F(UITest, PanelDirtyAreaJoinsAndExpires)
{
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(1);
    pPanel->SetPosition(CPoint(100, 50));
    auto* pIn = new CRecordingControl(pPanel, 30, CRect(10, 10, 20, 20), m_log);
    auto* pOut = new CRecordingControl(pPanel, 31, CRect(80, 80, 90, 90), m_log);
    pPanel->AddControl(pIn);
    pPanel->AddControl(pOut);

    const CRect a(105, 55, 115, 65), b(120, 70, 125, 75), far(500, 500, 510, 510);
    pPanel->InvalidateRect(&far);
    EXPECT_EQ(pPanel->GetRedrawCount(), 0) << "outside the panel";
    pPanel->InvalidateRect(&a);
    pPanel->InvalidateRect(&b);
    EXPECT_EQ(pPanel->GetDirtyRect(), CRect(0, 0, 25, 25)) << "joined from the emptied point (0, 0)";
    EXPECT_EQ(pPanel->GetRedrawCount(), 2);
    for (int nFrame = 0; nFrame < 4; ++nFrame) {
        Take();
        manager.Render();
        std::vector<std::string> drawn = Take();
        EXPECT_EQ(drawn, nFrame < 2 ? std::vector<std::string>{"c30 render"} : std::vector<std::string>{})
            << "frame " << nFrame;
    }
    EXPECT_EQ(pIn->GetClipRect(), CRect(110, 60, 120, 70));

    // A control that asks for a redraw brings its own rectangle.
    pOut->InvalidateRect();
    manager.Render();
    EXPECT_EQ(Take(), (std::vector<std::string>{"c31 render"}));
    manager.InvalidateRect(nullptr);
    EXPECT_EQ(pPanel->GetDirtyRect(), CRect(0, 0, 100, 100));

    // A game view that shrank uncovers the panel's part of the old one:
    // the controls there are redrawn on every frame while the union holds it.
    Manager().Render();
    Manager().Render();
    Take();
    manager.SetViewport(CRect(0, 0, 115, 65));
    manager.SetViewport(CRect(0, 0, 50, 50));
    EXPECT_EQ(manager.GetViewportUnion(), CRect(0, 0, 115, 65));
    manager.Render();
    EXPECT_EQ(Take(), (std::vector<std::string>{"c30 render"}));
    EXPECT_EQ(pIn->GetClipRect(), CRect(110, 60, 115, 65));
}

// Disabling dims, enabling restores the controls and redraws; flag 1 turns
// the dimming off for every panel; the menus attached to a panel are drawn
// where it is redrawn.
TEST_F(UITest, PanelDirtyAreaDimmingAndAttachedMenus)
{
    CUIManager& manager = Load();
    CUIPanel* pPanel = manager.GetPanel(1);
    CUIControlBase* pLabel = pPanel->GetControl(6);
    pPanel->SetEnabled(false);
    EXPECT_FALSE(pPanel->IsActive());
    EXPECT_FALSE(pLabel->IsActive());
    EXPECT_TRUE(pLabel->GetInactiveRender());
    EXPECT_EQ(pPanel->GetRedrawCount(), 2);
    pPanel->SetEnabled(true);
    EXPECT_TRUE(pLabel->IsActive());
    EXPECT_FALSE(pLabel->GetInactiveRender());
    EXPECT_TRUE(manager.GetDimDisabledPanels());
    auto* pNoDim = new CUIPanel(&manager, 70, CPoint(0, 0), CSize(5, 5), CUIPanel::kFlagNoDim);
    manager.AddPanel(pNoDim);
    pNoDim->SetEnabled(true);
    EXPECT_FALSE(manager.GetDimDisabledPanels());
    pPanel->SetEnabled(true);
    EXPECT_TRUE(manager.GetDimDisabledPanels()) << "enabling without flag 1, unchanged, turns it on";

    sql_exec(g_pDatabase, "INSERT INTO menus( id, name, panel, state ) VALUES( 31, 'GUITEST', 1, 0 );"
                          "INSERT INTO menus( id, name, panel, state ) VALUES( 32, 'GUITEST', 1, 5 );");
    MenuClearDrawCalls();
    pPanel->InvalidateRect(nullptr);
    pPanel->Render();
    const CMenuDrawCall* pCalls = nullptr;
    ASSERT_EQ(MenuGetDrawCalls(&pCalls), 1) << "state 0 only";
    EXPECT_EQ(pCalls[0].m_nMenu, 31);
    EXPECT_EQ(pCalls[0].m_nX, pPanel->GetPosition().x);
    EXPECT_EQ(pCalls[0].m_nWidth, 100);
}
