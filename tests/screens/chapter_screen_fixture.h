#pragma once

// The chapter screen in the running program on the generated installation,
// with the one-member save loaded when a test needs a party, the screen's
// clock driven by the test, its log lines kept, and a session of this
// machine against scripted peers on the in-process queue.

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/install/chapter_resources.h"
#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"
#include "multiplayer/Network.h"
#include "multiplayer/PacketQueue.h"
#include "one_member_save.h"
#include "screens/chapter/ScreenChapter.h"
#include "screens/world/ScreenWorld.h"
#include "ui/UIControlTextDisplay.h"
#include "ui/UIPanel.h"

class ChapterScreenTest : public OneMemberSaveTest {
protected:
    static constexpr int32_t kHost = 101, kArden = 102, kBrisk = 103;

    void SetUp() override
    {
        OneMemberSaveTest::SetUp();
        s_nNow = 5000;
        CScreenChapter::SetClock(&DrivenClock);
        SDL_LogGetOutputFunction(&m_pfnOldLog, &m_pOldLog);
        SDL_LogSetOutputFunction(
            [](void* p, int, SDL_LogPriority, const char* psz) { *static_cast<std::string*>(p) += std::string(psz) + "\n"; },
            &m_log);
    }
    void TearDown() override
    {
        SDL_LogSetOutputFunction(m_pfnOldLog, m_pOldLog);
        CScreenChapter::SetClock(nullptr);
        OneMemberSaveTest::TearDown();
    }

    static uint32_t DrivenClock() { return s_nNow; }

    // A file of the installation's override folder, written before the
    // program starts.
    void WriteOverride(const std::string& name, const std::string& text)
    {
        std::ofstream(std::filesystem::path(m_dir / "install") / "override" / name, std::ios::binary) << text;
    }
    // A text table whose paragraphs are the given strrefs, column "0" first.
    static std::string Table(const std::string& strDefault, const std::vector<uint32_t>& strrefs,
                             const std::string& strExtra = "")
    {
        std::string columns = "  ", switches = "SWITCH", row = "DEFAULT";
        for (size_t n = 0; n < strrefs.size(); n++) {
            columns += " " + std::to_string(n);
            switches += " DEFAULT";
            row += " " + std::to_string(strrefs[n]);
        }
        return "2DA V1.0\n" + strDefault + "\n" + columns + "\n" + switches + "\n" + row + "\n" + strExtra;
    }
    void SetString(uint32_t nStrref, const std::string& text)
    {
        if (!m_bOverrides) {
            m_pApp->GetTlkTable().LoadOverrides();
            m_bOverrides = true;
        }
        m_pApp->GetTlkTable().SetOverrideString(nStrref, text.c_str());
    }

    // The main menu, then the one save loaded on the world screen.
    void LoadTheSave()
    {
        StartToMenu();
        WriteSave(load_resources::kHomeSaveFolder, OneMemberSave());
        ClickThroughToLoad();
        Step();
        ASSERT_EQ(Active(), static_cast<CEngine*>(World()));
    }

    CScreenChapter* Chapter() const { return m_pApp->GetChapterScreen(); }
    CScreenWorld* World() const { return m_pApp->GetWorldScreen(); }
    uint32_t PanelShown() const
    {
        return Chapter()->GetCurrentPanel() != nullptr ? Chapter()->GetCurrentPanel()->GetId() : 0xFFFFFFFFu;
    }
    CUIControlTextDisplay* Text() const { return Chapter()->GetTextDisplay(); }
    // Every entry of the text as "name|text", empty entries left out.
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> out;
        for (int32_t n = 0; Text() != nullptr && n < Text()->GetEntryCount(); n++) {
            CString strName, strText;
            Text()->GetEntryText(n, strName, strText);
            if (!strName.IsEmpty() || !strText.IsEmpty())
                out.push_back(std::string(strName) + "|" + std::string(strText));
        }
        return out;
    }
    // Ticks of the screen alone, the clock standing.
    void Ticks(int32_t n)
    {
        for (int32_t i = 0; i < n; i++)
            Chapter()->TimerSynchronousUpdate();
    }
    // Frames without a draw while the clock moves on by nStep each.
    void Frames(int32_t n, uint32_t nStep)
    {
        for (int32_t i = 0; i < n; i++) {
            s_nNow += nStep;
            m_pApp->PumpEvents();
            m_pApp->TimerUpdate(0, 0, 0, 0, 0);
        }
    }
    void ShowChapterScreen() { m_pApp->SelectEngine(Chapter()); }

    // This machine in a session of three: host in slot 0, or the client in
    // slot 1 with ARDEN's id.
    void OpenSession(bool bHost)
    {
        const int32_t ids[6] = {kHost, kArden, kBrisk, 0, 0, 0};
        static const char* const kNames[6] = {"OSTAR", "ARDEN", "BRISK", nullptr, nullptr, nullptr};
        m_pApp->GetNetwork().OpenLocalSession(ids, 0, bHost ? 0 : 1, kNames);
        for (int i = 0; i < 6; i++)
            GameObject()->GetMultiplayerSettings().SetListedId(i, ids[i]);
        Peers().Clear();
    }
    CPacketQueue& Peers() { return m_pApp->GetNetwork().GetPacketQueue(); }
    const std::vector<CString>& Announced() { return m_pApp->GetMultiplayerMessages().GetSentChapterAnnounces(); }

    static uint32_t s_nNow;
    std::string m_log;

private:
    bool m_bOverrides = false;
    SDL_LogOutputFunction m_pfnOldLog = nullptr;
    void* m_pOldLog = nullptr;
};

inline uint32_t ChapterScreenTest::s_nNow = 0;
