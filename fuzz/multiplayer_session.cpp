// Any bytes as a received settings block or character-data payload: the
// first byte chooses which. Reading must never pass the end of the bytes;
// a block that was read marshals to a whole block again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "multiplayer/MultiplayerMessages.h"
#include "multiplayer/MultiplayerSettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x20000)
        return 0;
    // An exact-size copy, so that any read past the end is caught.
    std::vector<uint8_t> bytes(pData + 1, pData + nSize);
    if ((pData[0] & 1) != 0) {
        CMultiplayerMessages::IsCharacterDataComplete(bytes.data(), bytes.size());
        return 0;
    }
    CMultiplayerSettings settings;
    if (!settings.Unmarshal(bytes.data(), uint32_t(bytes.size())))
        return 0;
    std::vector<uint8_t> block;
    settings.Marshal(block);
    if (block.size() != CMultiplayerSettings::kMarshalSize || block[190] > 8)
        abort();
    return 0;
}
