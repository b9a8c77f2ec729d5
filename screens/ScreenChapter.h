#pragma once

// The chapter screen: the text and music between chapters.

#include <cstdint>

#include "app/ScreenBase.h"
#include "screens/common/ScreenCommon.h"
#include "resource/ResRef.h"

class CScreenChapter : public CScreenBase {
public:
    CScreenChapter() = default;

    // The shared slots of the game screens.
    CShortKeyTable m_keys;
    SCREEN_KEY_TABLE_SLOTS()
    SCREEN_RBUTTON_SLOTS()
    SCREEN_CTRL_SLOTS(uint8_t)

    // Starts the chapter's music again when the screen has music.
    void RestartMusic();
    void SetSong(int32_t nSong) { m_nSong = nSong; }

    // ---- What the game-flow scripts ask of it ----
    // The host shows chapter n's screen on every machine; the name is the
    // text resource as 8 bytes, all zero for none.
    void StartChapter(int32_t nChapter, const CResRef& text) { m_nChapter = nChapter, m_text = text; }
    void StartTextScreen(const CResRef& text) { m_text = text, m_bTextScreen = 1; }
    // The text the screen shows next in a single-player game.
    void SetChapterText(const CString& strText) { m_text = strText; }
    // Prepares the text screen of that resource (the end-credits resources
    // have modes of their own, with the text screen).
    void PlayCredits(const CString& strText) { m_text = strText, m_bTextScreen = 1; }
    // ---- Dreams ----
    // The smallest m with nDream < m <= the "CHAPTER" value whose dream
    // text table "DRMTXT<m>" exists; -1 when there is none.
    static int32_t GetNextDream(int32_t nDream);
    // Prepares the dream text screen (mode 2 for a rest bought in an inn,
    // else 1): the named table, or with an empty name the one of the
    // game's "DREAM" value. True when its text exists and the screen can
    // start.
    bool StartDream(uint8_t bInn, const CString& strTable);
    int32_t GetDreamMode() const { return m_nDreamMode; }
    int32_t GetChapterShown() const { return m_nChapter; }
    const CResRef& GetText() const { return m_text; }
    bool IsTextScreen() const { return m_bTextScreen != 0; }

private:
    int32_t m_nSong = -1;  // song of the chapter shown, -1 for none
    int32_t m_nChapter = -1;   // chapter asked for by the host, -1 none
    CResRef m_text;            // text resource shown
    uint8_t m_bTextScreen = 0; // a text screen, not a chapter
    int32_t m_nDreamMode = 0;  // 1 a dream, 2 a dream after an inn's rest; 0 none
};
