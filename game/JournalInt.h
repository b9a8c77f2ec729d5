#pragma once

// What the journal's entries and its display share: the chapter list type,
// the chapter bound, the date line's format and the screen and party they
// answer to.

#include <algorithm>
#include <cstdint>

#include "app/OstrelMesoth.h"
#include "game/GameJournal.h"
#include "game/VisGame.h"
#include "screens/journal/ScreenJournal.h"

namespace journal_int {

using CEntryList = CTypedPtrList<CGameJournalEntry*>;

inline constexpr uint32_t kLastChapter = 10;
// The date line of an entry: the date tokens of its time in this string.
inline constexpr uint32_t kDateFormatStrref = 15980;

inline CScreenJournal* JournalScreen()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetJournalScreen() : nullptr;
}

// The chapter the journal screen shows, held to 0..kLastChapter.
inline uint32_t ShownChapter()
{
    CScreenJournal* pScreen = JournalScreen();
    int32_t nChapter = pScreen != nullptr ? pScreen->GetCurrentChapter() : 0;
    return uint32_t(std::clamp<int32_t>(nChapter, 0, int32_t(kLastChapter)));
}

// The party slots played on this machine; every slot without a game.
inline uint8_t LocalPartyMask()
{
    CVisGame* pGame = Game();
    return pGame != nullptr ? pGame->GetLocalPartyMask() : 0xFF;
}

}  // namespace journal_int
