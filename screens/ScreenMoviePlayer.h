#pragma once

// Movie playback: plays one movie full screen and returns to the screen it
// came from.

#include "app/Mesoth.h"
#include "app/ScreenBase.h"
#include "foundation/CString.h"

class CScreenMoviePlayer : public CScreenBase {
public:
    CScreenMoviePlayer() = default;

    // Comes to the front and plays the movie; the screen that was in front
    // is the one it returns to. Decoding and drawing the movie belong to
    // the movie player's own frames.
    void PlayMovie(const CString& strName)
    {
        m_strLastMovie = strName;
        m_pReturnScreen = g_pMesoth != nullptr ? g_pMesoth->GetActiveEngine() : nullptr;
        if (g_pMesoth != nullptr && m_pReturnScreen != this)
            g_pMesoth->SelectEngine(this);
    }
    const CString& GetLastMovie() const { return m_strLastMovie; }
    // The next movie may be skipped by the player (a rest's).
    void SetNextMovieSkippable(bool b) { m_bNextSkippable = b ? 1 : 0; }
    bool IsNextMovieSkippable() const { return m_bNextSkippable != 0; }
    CEngine* GetReturnScreen() const { return m_pReturnScreen; }

private:
    CString m_strLastMovie;              // the movie played last
    CEngine* m_pReturnScreen = nullptr;  // screen in front before it; not owned
    uint8_t m_bNextSkippable = 0;        // the next movie may be skipped
};
