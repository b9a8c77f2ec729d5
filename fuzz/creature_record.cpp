// Feeds arbitrary bytes to the creature record reader; a creature that was
// built is registered, looked up and destroyed with the table's emptying.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "creature/GameSprite.h"
#include "game/ObjectTable.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SDL_LogSetOutputFunction(Quiet, nullptr);
    // A heap block of exactly the record's size, so a read past it trips
    // the sanitizer.
    std::vector<uint8_t> record(data, data + size);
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
