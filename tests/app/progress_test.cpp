// The load progress record and the chat history.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/ChatHistory.h"
#include "app/ProgressBar.h"
#include "app/ProgressDisplay.h"

namespace {

TEST(ProgressBarTest, ResetClearsEverythingButTheMode)
{
    CProgressBar bar;
    bar.SetMode(3).SetProgress(10).SetTotal(5000000).SetTextStrRef(16617).SetWaiting(1).SetRemote(1).SetLoadFlag(1);
    for (int i = 0; i < CProgressBar::kPlayers; i++) {
        bar.SetPlayerFlag(i, 1);
        bar.SetPlayerProgress(i, 100 + i);
        bar.SetPlayerTotal(i, 200 + i);
        bar.SetPlayerTextStrRef(i, 16618);
    }
    EXPECT_EQ(bar.GetPlayerProgress(5), 105);
    EXPECT_EQ(bar.GetTotal(), 5000000);

    bar.Reset();
    EXPECT_EQ(bar.GetMode(), 255);
    EXPECT_EQ(bar.GetProgress(), 0);
    EXPECT_EQ(bar.GetTotal(), 0);
    EXPECT_EQ(bar.GetTextStrRef(), 0u);
    EXPECT_EQ(bar.GetWaiting() | bar.GetRemote() | bar.GetLoadFlag(), 0);
    EXPECT_FALSE(bar.IsActive());
    for (int i = 0; i < CProgressBar::kPlayers; i++) {
        EXPECT_EQ(bar.GetPlayerFlag(i), 0);
        EXPECT_EQ(bar.GetPlayerProgress(i), 0);
        EXPECT_EQ(bar.GetPlayerTotal(i), 0);
        EXPECT_EQ(bar.GetPlayerTextStrRef(i), 0u);
    }
}

TEST(ProgressDisplayTest, StartsEmptyAndResetRestartsOnlyTheFirstCounter)
{
    CProgressDisplay display;
    for (int32_t n : display.m_anCounters)
        EXPECT_EQ(n, 0);
    EXPECT_EQ(display.m_nExtra, 0);
    EXPECT_EQ(display.m_nValue, 0);
    EXPECT_EQ(display.m_mosaic.m_cResMosaic.m_pRes, nullptr);

    for (int i = 0; i < CProgressDisplay::kCounters; i++)
        display.m_anCounters[i] = 10 + i;
    display.m_nValue = 7;
    display.Reset();
    EXPECT_EQ(display.m_anCounters[0], 0);
    for (int i = 1; i < CProgressDisplay::kCounters; i++)
        EXPECT_EQ(display.m_anCounters[i], 10 + i);
    EXPECT_EQ(display.m_nValue, 7);
}

TEST(ProgressBarTest, ProgressAccumulatesAndBadSlotsAreIgnored)
{
    CProgressBar bar;
    bar.SetProgress(0).SetTotal(30);
    bar.AddProgress(10);
    bar.AddProgress(15);
    bar.AddProgress(-5);
    EXPECT_EQ(bar.GetProgress(), 20);

    bar.SetPlayerProgress(6, 99);
    bar.SetPlayerProgress(-1, 99);
    EXPECT_EQ(bar.GetPlayerProgress(6), 0);
    EXPECT_EQ(bar.GetPlayerProgress(-1), 0);
    for (int i = 0; i < CProgressBar::kPlayers; i++)
        EXPECT_EQ(bar.GetPlayerProgress(i), 0);
}

// A text area that keeps what it was asked to show.
struct CTextAreaLog {
    void DisplayString(const CString& strName, const CString& strText, uint32_t rgbName, uint32_t rgbText,
                       int32_t nMarker, int32_t bKeepScroll)
    {
        m_lines.push_back(std::string(strName) + ": " + std::string(strText));
        EXPECT_EQ(rgbName, 0xDCA06Eu);
        EXPECT_EQ(rgbText, 0xDCA06Eu);
        EXPECT_EQ(nMarker, -1);
        EXPECT_EQ(bKeepScroll, 0);
    }
    std::vector<std::string> m_lines;
};

void AddLines(CChatHistory& history, int nFirst, int nLast)
{
    for (int i = nFirst; i <= nLast; i++)
        history.AddLine(CString(("p" + std::to_string(i)).c_str()), CString(("line " + std::to_string(i)).c_str()));
}

TEST(ChatHistoryTest, KeepsTheLast30LinesAndCountsAll)
{
    CChatHistory history;
    AddLines(history, 1, 31);
    EXPECT_EQ(history.GetCount(), 30);
    EXPECT_EQ(history.GetTotal(), 31);

    CTextAreaLog area;
    EXPECT_EQ(history.ShowNewLines(&area, 0), 31);
    ASSERT_EQ(area.m_lines.size(), 30u);
    EXPECT_EQ(area.m_lines.front(), "p2: line 2");
    EXPECT_EQ(area.m_lines.back(), "p31: line 31");
}

TEST(ChatHistoryTest, ReplaysOnlyWhatAScreenHasNotShown)
{
    CChatHistory history;
    AddLines(history, 1, 5);
    CTextAreaLog area;
    EXPECT_EQ(history.ShowNewLines(&area, 3), 5);
    EXPECT_EQ(area.m_lines, (std::vector<std::string>{"p4: line 4", "p5: line 5"}));

    area.m_lines.clear();
    EXPECT_EQ(history.ShowNewLines(&area, 5), 5);
    EXPECT_TRUE(area.m_lines.empty());
}

TEST(ChatHistoryTest, AfterAClearAScreenResynchronisesWithoutReplaying)
{
    CChatHistory history;
    AddLines(history, 1, 25);
    history.Clear();
    EXPECT_EQ(history.GetCount(), 0);

    CTextAreaLog area;
    EXPECT_EQ(history.ShowNewLines(&area, 25), 0);
    EXPECT_TRUE(area.m_lines.empty());

    // Lines that came in between a clear and the next call are lost to a
    // screen that had shown more than that.
    AddLines(history, 26, 28);
    EXPECT_EQ(history.ShowNewLines(&area, 25), 3);
    EXPECT_TRUE(area.m_lines.empty());

    AddLines(history, 29, 29);
    EXPECT_EQ(history.ShowNewLines(&area, 3), 4);
    EXPECT_EQ(area.m_lines, (std::vector<std::string>{"p29: line 29"}));
}

}  // namespace
