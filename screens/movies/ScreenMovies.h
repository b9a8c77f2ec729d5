#pragma once

// The movies screen: lists the movies the player has seen, replays the
// chosen one, shows the end credits and returns to the options screen.

#include <cstdint>

#include "app/Engine.h"
#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "screens/common/ScreenCommon.h"
#include "ui/UIControlButton.h"
#include "ui/UIControlTextDisplay.h"
#include "video/VidFont.h"

class CStringList;

class CScreenMovies : public CScreenBase {
public:
    static constexpr uint32_t kHoverColor = 0x0000B7FF;
    static constexpr uint32_t kSelectedColor = 0x000066FF;
    static constexpr int32_t kKeyPrintScreen = 0x40000046;

    CScreenMovies();
    ~CScreenMovies() override;

    // Fills the list with the seen movies that still exist and have a
    // description; nothing selected.
    void Open(int32_t nEngineState);
    void SelectMovie(int32_t nIndex);
    void UpdateButtons();
    void OnPlayButtonClick();
    void OnCreditsButtonClick();
    void OnDoneButtonClick();

    int32_t GetSelected() const { return m_nSelected; }
    const CStringList* GetMovies() const { return m_lMovies; }

    void EngineActivated() override;
    // Leaving the screen ends a capture.
    SCREEN_RELEASE_CAPTURE_SLOT()
    void EngineInitialized() override;
    int32_t GetEngineState() override { return m_nEngineState; }
    // 95 records of the full set, the buffer behind them.
    SCREEN_KEY_ACCESSOR_SLOTS()
    // The left button keeps the pointer's pressed flag.
    SCREEN_LBUTTON_SLOTS()
    void OnKeyDown(int32_t nKeys) override;
    // The panels centred in the new window; this screen has no side or
    // portrait panel to pin.
    void OnWindowChanged() override;
    void TimerSynchronousUpdate() override;
    // The panels, then the frame ends with the pointer.
    void Render() override;

private:
    CUIControlTextDisplay* List() const;
    CUIControlBase* Control(uint32_t nId) const;

    CFullKeyTableShort m_keys;
    int32_t m_nEngineState = 0;
    CStringList* m_lMovies = nullptr;  // owned; null while closed
    int32_t m_nSelected = -1;          // -1: none
    CVidFont m_listFont;               // "TREVAN"
};

// The list of movies: the entry under the pointer is highlighted; a click
// selects.
class CUIControlTextDisplayMovies : public CUIControlTextDisplay {
public:
    CUIControlTextDisplayMovies(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnEntryClicked(int32_t nMarker) override { OnEntrySelected(nMarker); }
    virtual void OnEntrySelected(int32_t nMarker);
};

class CUIControlButtonMoviesPlay : public CUIControlButton {
public:
    CUIControlButtonMoviesPlay(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

class CUIControlButtonMoviesCredits : public CUIControlButton {
public:
    CUIControlButtonMoviesCredits(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

class CUIControlButtonMoviesDone : public CUIControlButton {
public:
    CUIControlButtonMoviesDone(CUIPanel* pPanel, const CUIControlRecord& record);
    void OnLButtonClick(const CPoint& pt) override;
};

// Registers the movies screen's control classes with the factory.
void RegisterMoviesControlClasses();
