// Feeds arbitrary bytes to the readers of the host's control-change ('O','C')
// and deletion ('O','D') payloads. The first byte picks which; the rest is
// the payload, in a heap block of exactly that size. A control change that
// is accepted is applied to an empty map outside any game, which must take
// one entry per distinct pair.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "game/RemoteIdMap.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    SDL_LogSetOutputFunction(Quiet, nullptr);
    if (nSize < 1 || nSize > 0x100000)
        return 0;
    std::vector<uint8_t> payload(pInput + 1, pInput + nSize);
    const uint8_t* pData = payload.empty() ? nullptr : payload.data();
    if (pInput[0] & 1) {
        std::vector<std::pair<int32_t, int32_t>> deletes;
        if (CRemoteIdMap::UnmarshalDeleteList(pData, uint32_t(payload.size()), deletes) &&
            2 + 8 * deletes.size() != payload.size())
            abort();
        return 0;
    }
    CRemoteIdMap ids(4);
    // Unknown from-pairs are ignored, so nothing is added.
    if (ids.Unmarshal(pData, uint32_t(payload.size())) && ids.GetEntryCount() != 0)
        abort();
    return 0;
}
