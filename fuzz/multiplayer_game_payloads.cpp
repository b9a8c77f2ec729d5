// Any bytes as the payload of a game-state packet: the first byte picks the
// layout, the rest is the payload. Reading must refuse what does not fit,
// and whatever is read must write and read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "multiplayer/GamePayloads.h"

namespace {

template <class T>
void RoundTrip(const CPayload& payload)
{
    T fields;
    if (!game_payloads::Read(payload, fields))
        return;
    CPayload first = game_payloads::Write(fields);
    T again;
    if (!game_payloads::Read(first, again) || game_payloads::Write(again) != first)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x10000)
        return 0;
    CPayload payload(pData + 1, pData + nSize);
    switch (pData[0] % 6) {
    case 0: RoundTrip<CWorldTimePayload>(payload); break;
    case 1: RoundTrip<CJournalEntryPayload>(payload); break;
    case 2: RoundTrip<CJournalNotePayload>(payload); break;
    case 3: RoundTrip<CJournalNoteChangePayload>(payload); break;
    case 4: RoundTrip<CBiographyPayload>(payload); break;
    default: {
        uint32_t n;
        if (game_payloads::ReadU32(payload, n) && game_payloads::WriteU32(n) != payload)
            abort();
        break;
    }
    }
    return 0;
}
