#pragma once

// The chapter screen: the text and music between chapters.

#include <cstdint>

#include "app/ScreenBase.h"

class CScreenChapter : public CScreenBase {
public:
    CScreenChapter() = default;
    // Starts the chapter's music again when the screen has music.
    void RestartMusic();
    void SetSong(int32_t nSong) { m_nSong = nSong; }

private:
    int32_t m_nSong = -1;  // song of the chapter shown, -1 for none
};
