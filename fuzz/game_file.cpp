// Feeds arbitrary bytes, in a heap block of exactly their size, to the game
// file reader of a game object without the application. A file that loads
// is written; what that writes must load into a fresh game, and once its
// game type has settled write the same bytes again, but for the order of
// the journal, which every load may change.
#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/ByteOrder.h"
#include "fuzz/game_scratch_index.h"
#include "game/GameFileFormat.h"
#include "game/ObjectTable.h"
#include "game/VisGame.h"
#include "resource/GameResources.h"

namespace {

std::vector<uint8_t> Save(CVisGame& game)
{
    uint8_t* pData = nullptr;
    uint32_t nSize = 0;
    game.MarshalGameFile(pData, nSize, 0);
    std::vector<uint8_t> out(pData, pData + nSize);
    delete[] pData;
    return out;
}

// Loading areas needs the application; the reader's checks do not. The
// master area is cleared and every party entry that lies inside the data
// is marked as standing in no area.
void KeepOutOfAreas(std::vector<uint8_t>& data)
{
    if (data.size() < 180)
        return;
    std::memset(data.data() + 0x58, 0, 8);
    uint64_t nOffset = ReadLE32(data.data() + 0x20);
    uint64_t nCount = ReadLE32(data.data() + 0x24);
    for (uint64_t i = 0; i < nCount && i < 6 && nOffset + (i + 1) * 352 <= data.size(); i++)
        data[size_t(nOffset + i * 352 + 1)] |= 0x80;
}

// Loads the bytes into a fresh game and writes it; false when refused.
bool LoadAndSave(const std::vector<uint8_t>& data, std::vector<uint8_t>& saved)
{
    bool bLoaded;
    {
        CVisGame game;
        game.SetLoadingGame(1);
        bLoaded = game.UnmarshalGameFile(data.empty() ? nullptr : data.data(), uint32_t(data.size()), 0);
        if (bLoaded)
            saved = Save(game);
    }
    CObjectTable::Clean();
    return bLoaded;
}

// Every load sorts the journal's chapters again: entries of one time trade
// places each time, and times 2^31 or more apart, whose wrapping test is not
// transitive, need not settle at all. The records are compared as a set.
void SortJournalRecords(std::vector<uint8_t>& saved)
{
    using gamefile::kJournalSize;
    if (saved.size() < sizeof(CGameFileHeader))
        return;
    uint64_t nCount = ReadLE32(saved.data() + offsetof(CGameFileHeader, m_nJournalCount));
    uint64_t nOffset = ReadLE32(saved.data() + offsetof(CGameFileHeader, m_nJournalOffset));
    if (nCount == 0 || !gamefile::FitsInside(nOffset, nCount, kJournalSize, saved.size()))
        return;
    std::vector<std::array<uint8_t, kJournalSize>> records(nCount);
    std::memcpy(records.data(), saved.data() + nOffset, nCount * kJournalSize);
    std::sort(records.begin(), records.end());
    std::memcpy(saved.data() + nOffset, records.data(), nCount * kJournalSize);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    OpenQuietGameScratchIndex();
    if (nSize > 0x100000)
        return 0;
    std::vector<uint8_t> data(pInput, pInput + nSize);
    KeepOutOfAreas(data);
    std::vector<uint8_t> saved;
    if (!LoadAndSave(data, saved))
        return 0;
    // An older game type is written as the main campaign's, which a second
    // load turns into the new-areas type; from then on the bytes hold.
    std::vector<uint8_t> again, third;
    if (!LoadAndSave(saved, again) || !LoadAndSave(again, third))
        abort();
    SortJournalRecords(again);
    SortJournalRecords(third);
    if (third != again)
        abort();
    return 0;
}
