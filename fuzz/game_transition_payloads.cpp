// Any bytes as the payload of a transition, progress, sync or rest packet: the
// first byte picks the layout, the rest is the payload. Reading must refuse
// what does not fit, and whatever is read must write and read back the
// same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "multiplayer/GamePayloads.h"
#include "multiplayer/RestPayloads.h"

namespace {

template <class T>
void RoundTrip(const CPayload& payload)
{
    T fields;
    if (!game_payloads::Read(payload, fields))
        return;
    CPayload first = game_payloads::Write(fields);
    if (first != payload)
        abort();
    T again;
    if (!game_payloads::Read(first, again) || game_payloads::Write(again) != first)
        abort();
}

// The rest payloads have two layouts over one record.
void RoundTripRest(const CPayload& payload, bool bAnnounce)
{
    auto read = bAnnounce ? rest_payloads::ReadAnnounce : rest_payloads::ReadRequest;
    auto write = bAnnounce ? rest_payloads::WriteAnnounce : rest_payloads::WriteRequest;
    CRestPayload fields;
    if (!read(payload, fields))
        return;
    if (write(fields) != payload)
        abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x1000)
        return 0;
    CPayload payload(pData + 1, pData + nSize);
    switch (pData[0] % 6) {
    case 0: RoundTrip<CAreaMovePayload>(payload); break;
    case 1: RoundTrip<CPartyMovePayload>(payload); break;
    case 2: RoundTrip<CProgressPayload>(payload); break;
    case 3: RoundTripRest(payload, false); break;
    case 4: RoundTripRest(payload, true); break;
    default: RoundTrip<CSyncPayload>(payload); break;
    }
    return 0;
}
