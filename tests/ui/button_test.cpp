// Buttons and their variants driven through the manager of a screen that
// loaded "GUITEST" with real cells and press sounds.
#include <gtest/gtest.h>

#include "button_fixture.h"

using buttontest::CCountingButton;
using uitest::CRecordingControl;

namespace {

class CCountingRepeat : public CUIControlButtonRepeat {
public:
    using CUIControlButtonRepeat::CUIControlButtonRepeat;
    void OnRepeat() override { m_nRepeats++; }
    int m_nRepeats = 0;
};

}  // namespace

TEST_F(ButtonTest, PushButtonPressDragAndRelease)
{
    CUIManager& manager = Load(200, 150);
    ASSERT_NE(dynamic_cast<CUIControlButton*>(Control(0, 10)), nullptr) << "the generic class of a button record";
    CCountingButton* pButton = CountingButton(10, 10, 10);
    const int& nClicks = pButton->m_nClicks;
    EXPECT_EQ(pButton->GetCurrentFrame(), 0);

    // Press, out, back, release: one click and the press sound twice.
    const int nPlaying = Playing();
    manager.OnLButtonDown(15, 15);
    EXPECT_EQ(manager.GetCapture(), pButton);
    EXPECT_EQ(manager.GetCaptureKind(), CUIManager::kCaptureLeft);
    EXPECT_EQ(manager.GetSuppressedControl(), 10);
    EXPECT_EQ(pButton->GetCurrentFrame(), 1);
    EXPECT_EQ(Playing(), nPlaying + 1);
    manager.OnMouseMove(100, 100);
    EXPECT_FALSE(pButton->IsPressed());
    EXPECT_EQ(pButton->GetCurrentFrame(), 0);
    manager.OnMouseMove(20, 12);
    EXPECT_TRUE(pButton->IsPressed());
    EXPECT_EQ(Playing(), nPlaying + 2);
    manager.OnLButtonUp(20, 12);
    EXPECT_EQ(nClicks, 1);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_EQ(pButton->GetCurrentFrame(), 0);

    // Press, out, release: no click, the capture released all the same.
    manager.OnLButtonDown(15, 15);
    manager.OnMouseMove(100, 100);
    manager.OnLButtonUp(100, 100);
    EXPECT_EQ(nClicks, 1);
    EXPECT_EQ(manager.GetCapture(), nullptr);
    EXPECT_FALSE(pButton->IsPressed());
}

TEST_F(ButtonTest, PushButtonPressRightFlagsAndDoubleClick)
{
    CUIManager& manager = Load(200, 150);
    CUIPanel* pPanel = manager.GetPanel(1);
    // A right-button button over a control that takes left presses.
    pPanel->AddControl(new CRecordingControl(pPanel, 30, CRect(0, 0, 50, 50), m_log));
    auto* pRight = new CCountingButton(pPanel, Record(buttontest::TestButton(31, 0, 0)), CUIControlButton::kClickRight);
    pPanel->AddControl(pRight);
    manager.OnLButtonDown(110, 55);
    EXPECT_EQ(Take(), (std::vector<std::string>{"c30 down 10,5"})) << "the left button goes through";
    EXPECT_FALSE(pRight->IsPressed());
    manager.OnLButtonUp(110, 55);
    Take();
    const int nPlaying = Playing();
    manager.OnRButtonDown(110, 55);
    EXPECT_EQ(manager.GetCapture(), pRight);
    EXPECT_EQ(manager.GetCaptureKind(), CUIManager::kCaptureRight);
    EXPECT_EQ(Playing(), nPlaying + 1) << "GAM_10";
    manager.OnRButtonUp(110, 55);
    EXPECT_EQ(pRight->m_nRightClicks, 1);
    EXPECT_EQ(manager.GetCapture(), nullptr);

    // Down, up, double click, up: one click, then one double click.
    CUIPanel* p0 = manager.GetPanel(0);
    auto* pButton = new CCountingButton(p0, Record(buttontest::TestButton(40, 10, 40)), CUIControlButton::kClickLeft);
    p0->AddControl(pButton);
    manager.OnLButtonDown(15, 45);
    manager.OnLButtonUp(15, 45);
    manager.OnLButtonDblClk(15, 45);
    EXPECT_EQ(manager.GetCapture(), nullptr) << "a double click takes no capture";
    manager.OnLButtonUp(15, 45);
    EXPECT_EQ(pButton->m_nClicks, 1);
    EXPECT_EQ(pButton->m_nDoubleClicks, 1);
}

TEST_F(ButtonTest, PushButtonPressRecordFieldsTextAndEnabling)
{
    Load(200, 150);
    CUIPanel* pPanel = Manager().GetPanel(0);
    chu_writer::Control c = buttontest::TestButton(50, 0, 0);
    c.tail[23 - 14] = CUIControlButton::kTextMoved;
    c.tail[25 - 14] = 0x34, c.tail[27 - 14] = 0x12;  // x offset 0x1234
    c.tail[29 - 14] = 0x02, c.tail[31 - 14] = 0x01;  // y offset 0x0102
    CUIControlButton button(pPanel, Record(c), CUIControlButton::kClickLeft);
    EXPECT_EQ(button.GetTextOffset(), CPoint(0x1234, 0x0102));
    EXPECT_EQ(button.GetFrameDisabled(), 3) << "offset 30, whatever the offsets' bytes beside it";

    struct Case {
        uint8_t nFlags;
        const char* pszText;
        const char* pszStored;
    } cases[] = {
        {0, "return", "RETURN"},
        {0, "Return", "Return"},
        {0, "sans-serif \xc3\xa9t\xc3\xa9", "SANS-SERIF \xc3\x89T\xc3\x89"},
        {CUIControlButton::kTextKeepCase, "return", "return"},
    };
    for (const Case& k : cases) {
        button.SetTextFlags(k.nFlags);
        button.SetText(CString(k.pszText));
        EXPECT_STREQ(static_cast<const char*>(button.GetText()), k.pszStored) << k.pszText;
    }

    // Disabled: inactive, drawn while inactive, the disabled frame and the
    // text tinted grey when drawn; enabled again it shows the unpressed frame.
    auto* pButton = dynamic_cast<CUIControlButton*>(Control(0, 11));
    pButton->SetText(CString("ok"));
    pButton->SetEnabled(false);
    EXPECT_FALSE(pButton->IsActive());
    EXPECT_TRUE(pButton->IsInactiveRender());
    EXPECT_EQ(pButton->GetCurrentFrame(), 3);
    pButton->SetClipRect(CRect(0, 0, 1024, 768));
    EXPECT_TRUE(pButton->Render(true));
    EXPECT_EQ(pButton->GetTextTint(), CUIControlButton::kTintDisabled);
    Manager().OnLButtonDown(45, 15);
    EXPECT_EQ(Manager().GetCapture(), nullptr) << "a disabled button takes no press";
    pButton->SetEnabled(true);
    EXPECT_EQ(pButton->GetCurrentFrame(), 0);
    EXPECT_TRUE(pButton->Render(true));
    EXPECT_EQ(pButton->GetTextTint(), CUIControlButton::kTintEnabled);
}

TEST_F(ButtonTest, ToggleButtonStateFlipsOnClick)
{
    CUIManager& manager = Load(200, 150);
    CUIPanel* pPanel = manager.GetPanel(0);
    chu_writer::Control c = buttontest::TestButton(60, 10, 40);
    c.tail[28 - 14] = 3;  // the record's selected frame, never shown
    auto* pToggle = new CUIControlButtonToggle(pPanel, Record(c));
    pPanel->AddControl(pToggle);
    pToggle->SetClipRect(CRect(0, 0, 1024, 768));

    manager.OnLButtonDown(15, 45);
    manager.OnLButtonUp(15, 45);
    EXPECT_TRUE(pToggle->IsSelected());
    pToggle->Render(true);
    EXPECT_EQ(pToggle->GetCurrentFrame(), CUIControlButtonToggle::kFrameSelected);
    manager.OnLButtonDown(15, 45);
    manager.OnLButtonUp(15, 45);
    EXPECT_FALSE(pToggle->IsSelected());
    pToggle->Render(true);
    EXPECT_EQ(pToggle->GetCurrentFrame(), 0);
    pToggle->SetEnabled(false);
    pToggle->Render(true);
    EXPECT_EQ(pToggle->GetCurrentFrame(), 3) << "disabled";
}

TEST_F(ButtonTest, RepeatButtonTicksFromTheTwentieth)
{
    CUIManager& manager = Load(200, 150);
    CUIPanel* pPanel = manager.GetPanel(0);
    auto* pRepeat = new CCountingRepeat(pPanel, Record(buttontest::TestButton(70, 10, 40)));
    pPanel->AddControl(pRepeat);
    EXPECT_TRUE(pRepeat->GetHasHoverToolTip());
    Pointer(15, 45);
    manager.OnLButtonDown(15, 45);
    EXPECT_EQ(pRepeat->m_nRepeats, 1);
    for (int i = 0; i < 25; i++)
        manager.TimerUpdate();
    EXPECT_EQ(pRepeat->m_nRepeats, 7) << "the press and ticks 20 to 25";
    manager.OnLButtonUp(15, 45);
    for (int i = 0; i < 25; i++)
        manager.TimerUpdate();
    EXPECT_EQ(pRepeat->m_nRepeats, 7);
}

TEST_F(ButtonTest, ImageAnimatedButtonDrawAndAdvance)
{
    Load(200, 150);
    CUIPanel* pPanel = Manager().GetPanel(0);
    CUIControlButtonImage image(pPanel, Record(buttontest::TestButton(80, 10, 40)));
    image.SetClipRect(CRect(0, 0, 1024, 768));
    EXPECT_FALSE(image.OnLButtonDown(CPoint(15, 45)));
    EXPECT_FALSE(image.Render(true)) << "no image named";
    CResRef name;
    name = "GTBUTTON";
    image.SetImage(name);
    EXPECT_TRUE(image.Render(true));

    CUIControlButtonAnimated animated(pPanel, Record(buttontest::TestButton(81, 10, 40)));
    EXPECT_TRUE(animated.GetHasHoverToolTip());
    animated.Start();
    EXPECT_FALSE(animated.IsAnimating()) << "no cell named";
    animated.SetCycle(name);
    animated.Start();
    for (int16_t nFrame : {1, 2, 3}) {
        animated.ActivateToolTip(true);
        EXPECT_EQ(animated.GetAnimation()->GetCurrentFrameId(), nFrame);
    }
    animated.ActivateToolTip(true);
    EXPECT_FALSE(animated.IsAnimating()) << "the end without the loop flag";
    animated.SetLoop(true);
    animated.Start();
    for (int i = 0; i < 4; i++)
        animated.ActivateToolTip(true);
    EXPECT_TRUE(animated.IsAnimating());
    EXPECT_EQ(animated.GetAnimation()->GetCurrentFrameId(), 0) << "looped";
    EXPECT_EQ(m_pApp->GetCursor()->GetToolTipOwner(), nullptr) << "no tooltip";
}
