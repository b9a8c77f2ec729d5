// Feeds arbitrary bytes to the creature record reader. A record that reads
// is written, read again and written again: the second record must equal
// the first written (the writer's form is a fixed point). The same bytes
// are reloaded into an empty-constructed creature, which takes no id. The
// constructor path registers a built creature, which the table's emptying
// destroys.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "creature/GameSprite.h"
#include "game/ObjectTable.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

std::vector<uint8_t> Write(CGameSprite& sprite)
{
    uint8_t* pRecord = nullptr;
    uint32_t nSize = 0;
    uint16_t nFacing = 0;
    sprite.Marshal(pRecord, nSize, nFacing, true);
    std::vector<uint8_t> out(pRecord, pRecord + nSize);
    delete[] pRecord;
    return out;
}

void RoundTrip(const std::vector<uint8_t>& record, uint16_t nFacing)
{
    auto pFirst = std::make_unique<CGameSprite>();
    if (!pFirst->Unmarshal(record.empty() ? nullptr : record.data(), uint32_t(record.size()), nFacing, "fuzz"))
        return;
    const std::vector<uint8_t> written = Write(*pFirst);
    auto pSecond = std::make_unique<CGameSprite>();
    if (!pSecond->Unmarshal(written.data(), uint32_t(written.size()), nFacing, "fuzz written"))
        abort();  // the writer made a record its own reader refuses
    if (Write(*pSecond) != written)
        abort();  // written, read and written again, the record changed
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_LogSetOutputFunction(Quiet, nullptr);
    // A heap block of exactly the record's size, so a read past it trips
    // the sanitizer.
    std::vector<uint8_t> record(data, data + size);
    RoundTrip(record, size > 0 ? uint16_t(data[0] & 15) : 0);
    {
        CGameSprite scratch;
        scratch.ReloadFromRecord(record.empty() ? nullptr : record.data(), uint32_t(record.size()));
        if (scratch.GetId() != -1)
            abort();  // a reload registers nothing
    }
    auto* pSprite = new CGameSprite(record.empty() ? nullptr : record.data(), uint32_t(record.size()), "fuzz");
    if (!pSprite->IsBuilt()) {
        delete pSprite;
        return 0;
    }
    CGameObject* pFound = nullptr;
    CObjectTable::GetObject(pSprite->GetId(), pFound);
    CObjectTable::Clean();
    return 0;
}
