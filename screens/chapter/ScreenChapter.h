#pragma once

// The chapter screen: a narrated text scrolling over a picture between
// chapters, for a dream while the party rests, for a script's text screen
// and for the end credits. Its mode is its engine state and picks the panel
// of "GUICHAP", the music and the screen that follows it. The world stands
// still while it is shown: its tick runs no world update.

#include <cstdint>

#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "foundation/PtrList.h"
#include "resource/ResRef.h"
#include "screens/common/ScreenCommon.h"
#include "sound/Sound.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlScreenButtons.h"
#include "ui/UIControlTextDisplay.h"
#include "video/VidFont.h"

class CDWordList;
class CUIPanel;

class CScreenChapter : public CScreenBase {
public:
    // Modes, also the engine state.
    static constexpr int32_t kModeChapter = 0;
    static constexpr int32_t kModeDream = 1;
    static constexpr int32_t kModeInnDream = 2;
    static constexpr int32_t kModeEndCredits = 3;
    static constexpr int32_t kModeCredits = 4;
    static constexpr int32_t kModeTextScreen = 5;
    // The chapters with a panel of their own; later ones show the last.
    static constexpr int32_t kLastChapter = 12;
    static constexpr uint32_t kThirdCampaignPanel = 9;
    static constexpr uint32_t kFirstTextPanel = 50;
    static constexpr uint32_t kPicturePanel = 62;
    static constexpr uint32_t kCreditsPanel = 63;
    static constexpr uint32_t kDoneButton = 0, kTextDisplay = 2, kReplayButton = 3, kPicture = 4;
    static constexpr uint32_t kMinLineInterval = 833;  // ms: the fastest a short text scrolls
    static constexpr uint32_t kMsPerCharacter = 50;    // a text without voices
    static constexpr uint32_t kSessionContinueDelay = 2000;
    static constexpr int32_t kPictureTicks = 420;      // a picture changes every 422 ticks
    static constexpr int32_t kMusicDelay = 10;
    static constexpr int32_t kCreditsSong = 82, kTextScreenSong = 83;
    static constexpr uint32_t kWaitText = 16513, kChapterPauseText = 17556, kTextPauseText = 54381;
    static constexpr uint32_t kDoneText = 11973, kReplayText = 16510;

    CScreenChapter();
    ~CScreenChapter() override;

    // The wall clock of the scrolling and the session's continue (SDL's
    // milliseconds unless a test drives it); null restores SDL's.
    static void SetClock(uint32_t (*pfnNow)());
    static uint32_t Now();

    // ---- What other screens and the scripts ask of it ----
    // On the active screen: sets "CHAPTER", holds the session (join off,
    // paused with a notice), announces the chapter and, with a table,
    // shows it on the chapter screen.
    void StartChapter(int32_t nChapter, const CResRef& text);
    // Mode 0: the chapter's text on its panel (panel 9 in the third
    // campaign, else the chapter's number kept in 0..12).
    void SetChapterText(const CString& strText);
    // On the active screen: holds the session, announces the text screen
    // and shows it.
    void StartTextScreen(const CResRef& text);
    // A text screen (mode 5), or the end credits "25ecred" (mode 3) and
    // "25ecredNORM" (mode 4, showing "25ecred"), in any letter case.
    void PlayCredits(const CString& strText);
    // A dream (mode 2 in an inn, else 1): the named table, or with an empty
    // name "DRMTXT<DREAM>". True when the table exists.
    bool StartDream(uint8_t bInn, const CString& strTable);
    // The smallest m with nDream < m <= the "CHAPTER" value (at most 12)
    // whose table "DRMTXT<m>" exists; -1 when there is none.
    static int32_t FindNextDream(int32_t nDream);
    static int32_t GetNextDream(int32_t nDream) { return FindNextDream(nDream); }
    // The text from the top again, when one is loaded (the song list and
    // the channels were reloaded).
    void RestartIfShown();
    // A client of a text screen may leave: the host's 't','c' came.
    void SetContinueFlag(uint32_t bContinue) { m_bContinueReceived = bContinue; }
    uint32_t GetContinueFlag() const { return m_bContinueReceived; }

    // ---- Operations ----
    bool LoadText(const CResRef& text);
    void ClearText(bool bFinal);
    // Shows a panel of the file; one the file lacks keeps the current one.
    void SetPanel(uint32_t nPanel);
    void FillTextDisplay();
    void UpdateButtons();
    // The done button, Return or the session's time-out: the mode's end,
    // then the following screen.
    void Continue();
    void RestartText();
    void EndChapter();
    void EndDream();
    void EndCredits();
    void EndTextScreen();
    void ShowWaitMessage(uint32_t nStrref);

    // ---- State ----
    int32_t GetMode() const { return m_nMode; }
    int32_t GetDreamMode() const { return m_nMode == kModeDream || m_nMode == kModeInnDream ? m_nMode : 0; }
    int32_t GetChapterShown() const { return m_nChapter; }
    const CResRef& GetText() const { return m_text; }
    bool IsTextScreen() const { return m_nMode >= kModeDream; }
    bool HasText() const { return m_pStrrefs != nullptr; }
    int32_t GetStrrefCount() const;
    CUIPanel* GetCurrentPanel() const { return m_pPanel; }
    CUIControlTextDisplay* GetTextDisplay() const;
    uint32_t GetLineInterval() const { return m_nLineInterval; }
    int32_t GetCurrentLine() const { return m_nCurrentLine; }
    uint32_t GetStartTime() const { return m_nStartTime; }
    bool IsFirstFrameDrawn() const { return m_bFirstFrame != 0; }
    bool IsEndReached() const { return m_bEndReached != 0; }
    void AdvanceLine() { m_nCurrentLine++; }
    int32_t GetVoiceIndex() const { return m_nVoiceIndex; }
    const CResRef& GetVoicePlaying() { return m_voice.GetResRef(); }
    const CResRef& GetPower() const { return m_power; }
    int32_t GetPictureCount() const { return m_pictures.GetCount(); }
    int32_t GetTextPanelNumber() const { return m_nTextPanel; }
    const CString& GetPictureName() const { return m_strPicture; }

    // ---- Engine slots ----
    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineDestroyed() override;
    void EngineInitialized() override;
    void EngineGameInit() override;
    int32_t GetEngineState() override { return m_nMode; }
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_LBUTTON_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    void OnKeyDown(int32_t nKeys) override;
    void TimerSynchronousUpdate() override;
    void Render() override;
    void SelectPortrait(int32_t nSlot) override;
    void OnLeaveEngine() override;

private:
    // Steps 2.1 to 2.3 of a start: join off, paused with the notice.
    void HoldSession(uint32_t nNotice);
    void ReleaseHold();
    void ClearPictures();
    // The panel number and the picture (its "*" dropped) of a table's
    // default cell.
    void ReadDefaultCell(const CString& strDefault);
    // The numbered panel, panel 62 with the picture as its background or
    // panel 63 with the picture in control 4.
    void ShowPicturePanel();
    bool FetchStrref(int32_t nIndex, uint32_t& nStrref) const;
    void StartMusic();
    void StepPictures();
    void StepVoice();

    CShortKeyTable m_keys;
    int32_t m_nMode = kModeChapter;
    int32_t m_nChapter = 0;          // 0..12
    CResRef m_text;                  // the text table shown
    int32_t m_nTextPanel = 0;        // n of panel 50 + n, from the table's default cell
    CString m_strPicture;            // the picture of the default cell, "*" dropped
    uint8_t m_bStarred = 0;          // the picture was starred: panel 63
    CUIPanel* m_pPanel = nullptr;    // the current panel; the manager owns it
    CDWordList* m_pStrrefs = nullptr;  // owned; null while no text is loaded
    CTypedPtrList<CResRef*> m_pictures{10};  // owned names
    CResRef m_power;                 // granted at a dream's end; empty for none
    CSound m_voice;
    int32_t m_nVoiceIndex = -1;      // next paragraph to voice; -1 none
    uint8_t m_bFirstFrame = 0;       // a frame was drawn since the text loaded
    uint32_t m_nStartTime = 0;       // clock of that first frame
    uint32_t m_nLineInterval = kMinLineInterval;
    int32_t m_nCurrentLine = 1;      // from 1
    uint8_t m_bEndReached = 0;
    uint32_t m_nEndTime = 0;
    int32_t m_nMusicCountdown = -1;  // ticks to the mode's music; negative when done
    int32_t m_nPictureTicks = 0;
    int32_t m_nPictureIndex = 0;
    uint32_t m_bContinueReceived = 0;
    CVidFont m_font;                 // "TREVAN"
};

// ---- The controls of "GUICHAP" ----

// The done button: continues.
class CUIControlButtonChapterP0C0 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonChapterP0C0(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// The text: one line up per line interval, smoothly, on the wall clock.
class CUIControlTextDisplayChapterP0C2 : public CUIControlTextDisplay {
public:
    static constexpr uint32_t kRecordSize = CUIControlTextDisplay::kRecordSize;
    CUIControlTextDisplayChapterP0C2(CUIPanel* pPanel, const CUIControlRecord& record);
    // The base tooltip, then the timed scroll step.
    void ActivateToolTip(bool bOver) override;
    // The offset of the text for the time since the current line began.
    static int32_t ScrollOffset(uint32_t nNow, uint32_t nStart, int32_t nLine, uint32_t nInterval,
                                int32_t nLineHeight);
};

// The replay button: the text from the top.
class CUIControlButtonChapterP0C3 : public CUIControlButton {
public:
    static constexpr uint32_t kRecordSize = 32;
    CUIControlButtonChapterP0C3(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

namespace chapter_screen {

// The application's chapter screen; null before the application exists.
CScreenChapter* Screen();
// A text of the talk table; empty before the application exists.
CString Text(uint32_t nStrref);

}  // namespace chapter_screen

// The bytes of a text's first letter that a display draws as a drop
// capital: 0 without the option "Drop Capitals" or when the text does not
// start with a letter A-Z or a-z, 2 for a double-byte lead byte, else 1.
// The chapter and journal screens both show their titles this way.
int DropCapitalLength(const CString& strText);

// Registers the chapter screen's control classes with the factory.
void RegisterChapterControlClasses();
