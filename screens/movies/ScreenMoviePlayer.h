#pragma once

// Movie playback: plays one movie full screen, with its sound, subtitles and
// a companion sound, then returns to the screen that was in front before.
// While it runs it draws and presents its own frames and paces them by the
// movie's time stamps instead of the application's frame cap.

#include <cstdint>

#include "app/Engine.h"
#include "app/ScreenBase.h"
#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "resource/ResRef.h"
#include "sound/Sound.h"
#include "video/VidFont.h"

class CResWebm;

class CScreenMoviePlayer : public CScreenBase {
public:
    // Longest one frame holds the game thread; a later due time is slept
    // off over the following frames.
    static constexpr uint32_t kMaxSleep = 100;

    CScreenMoviePlayer();
    ~CScreenMoviePlayer() override;

    // Plays the movie unless movies are disabled or the name is empty; the
    // player selects itself, the caller switches nothing.
    void PlayMovie(const CString& strName);
    // The next movie may be skipped even on its first showing.
    void SetSkippable() { m_bSkippable = 1; }
    bool IsSkippable() const { return m_bSkippable != 0; }
    bool IsAlwaysSkippable() const { return m_bAlwaysSkippable != 0; }
    // The name last asked for, played or not.
    const CString& GetLastMovie() const { return m_strLastMovie; }
    CEngine* GetReturnScreen() const { return m_pPreviousEngine; }
    CResWebm* GetMovie() const { return m_pMovie; }
    // Where the last frame and its subtitles were laid out.
    const CRect& GetFrameRect() const { return m_rFrame; }
    const CRect& GetSubtitleRect() const { return m_rSubtitles; }

    // Where a frame of the movie's size goes on the screen: scaled to the
    // width with "Scale UI" on, then shrunk to fit, centred. Empty for an
    // empty frame.
    static CRect FrameRect(const CSize& frame, const CSize& screen, bool bScaleUI);
    // The sleep between frames; null restores SDL_Delay.
    static void SetSleepFunction(void (*pfnSleep)(uint32_t));

    void EngineActivated() override;
    void EngineDeactivated() override;
    void EngineGameInit() override { m_bAlwaysSkippable = 0; }
    void EngineGameUninit() override { m_bAlwaysSkippable = 1; }
    bool CheckLButton() override { return true; }
    void OnLButtonUp(int32_t x, int32_t y) override;
    int16_t GetNumVirtualKeys() override { return 2; }
    CKeyInfo* GetVirtualKeys() override { return m_virtualKeys; }
    uint32_t* GetVirtualKeysFlags() override { return m_nKeyCodes; }
    void OnKeyUp(int32_t nKeys) override;
    void TimerSynchronousUpdate() override;
    void Render() override;
    bool SuppressAreaMusic() const { return true; }

private:
    void StartMovie(const CResRef& name);
    void DrawFrame();
    void DrawSubtitles(const CSize& frame, const CSize& screen);

    CResWebm* m_pMovie = nullptr;     // not owned: the resource manager's
    int32_t m_bSkipRequested = 0;     // a key release or click asked for a skip
    CKeyInfo m_virtualKeys[2];        // Space and Escape
    uint32_t m_nKeyCodes[2] = {};     // filled by the event pump
    uint8_t m_bAlwaysSkippable = 1;   // no game loaded: every movie may be skipped
    uint8_t m_bSkippable = 0;         // this movie may be skipped
    uint8_t m_bFinished = 0;          // ended or skipped: the next update returns
    CSound m_sound;                   // companion sound
    CVidFont m_subtitleFont;          // "SUBTITLE"
    CString m_strLastMovie;           // the name last asked for
    uint32_t m_nSleepLeft = 0;        // ms of the movie's wait not slept yet
    CRect m_rFrame;                   // last frame's rectangle
    CRect m_rSubtitles;               // last subtitle rectangle
};
