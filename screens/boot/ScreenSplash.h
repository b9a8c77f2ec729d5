#pragma once

// The splash screen: a sequence of full-screen pictures, each shown for a
// number of ticks, centred on a cleared screen. The start screen selects
// it. Row r of the sequence table is picture r: column 0 names a bitmap
// resource, column 1 its ticks. After the last row the table's default
// cell decides: "*END" ends the program, anything else returns to the
// start screen with the second table loaded for the next visit.
//
// Each picture is drawn on two frames after it changes; between changes
// nothing is drawn and no frame is ended, so the picture stays.

#include <cstdint>

#include "app/ScreenBase.h"
#include "resource/2DArray.h"
#include "screens/common/ScreenCommon.h"
#include "video/VidBitmap.h"

class CScreenSplash : public CScreenBase {
public:
    static constexpr const char* kFirstTable = "SplashSc";
    static constexpr const char* kSecondTable = "SPLASHSC2";
    static constexpr const char* kEndCell = "*END";
    // While the first picture has this many ticks left, it cannot be skipped.
    static constexpr int32_t kFirstPictureHold = 500;
    static constexpr uint8_t kRedrawFrames = 2;

    CScreenSplash();

    // ---- Engine operations ----
    CShortKeyTable m_keys;
    SCREEN_KEY_ACCESSOR_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)
    void EngineActivated() override;
    void OnKeyDown(int32_t nKeys) override;
    void OnLButtonDown(int32_t x, int32_t y) override;
    void OnRButtonDown(int32_t x, int32_t y) override;
    void OnLButtonUp(int32_t x, int32_t y) override;
    void OnRButtonUp(int32_t x, int32_t y) override;
    void TimerSynchronousUpdate() override;
    void Render() override;

    // Ends the current picture at the next tick; nothing before the first.
    void Skip();

    // ---- State ----
    int16_t GetImageIndex() const { return m_nImage; }
    int32_t GetTicksLeft() const { return m_nTicksLeft; }
    bool IsFinished() const { return m_bFinished != 0; }
    uint8_t GetRedrawCount() const { return m_nRedraw; }
    const C2DArray& GetTable() const { return m_table; }
    // Loads a sequence table by name and copies it into the database.
    void LoadTable(const char* pszTable);
    // Where a picture of that size goes on a screen of that size: centred,
    // each offset halved toward zero (negative for a picture larger than the
    // screen).
    static CPoint CentredOrigin(const CSize& screen, const CSize& picture);

private:
    // The skip rule of the keys and the buttons.
    void SkipUnlessHeld();
    // Takes row nRow's bitmap name and ticks; a bitmap that exists is loaded
    // and drawn on the next two frames, one that does not leaves the last
    // picture on the screen.
    void EnterRow(int32_t nRow);
    void EndSequence();

    C2DArray m_table;            // the sequence
    int16_t m_nImage = -1;       // the current picture; -1 before the first and after an end
    int32_t m_nTicksLeft = 0;    // of the current picture
    int32_t m_bFinished = 0;     // the sequence ended with "*END"
    uint8_t m_nRedraw = 0;       // frames that still draw the current picture
    CVidBitmap m_bitmap;         // the current picture
};
