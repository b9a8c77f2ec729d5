// The session settings under any bytes. The first byte chooses the
// machine: even, a client in slot 1, which first takes the bytes of the
// first record as the host's 'M','S' block and must marshal what it applied
// as a whole block again; odd, the host in slot 0. Every further record is
// an 'M' or 'K' packet: its head picks the sender slot (modulo 7, less one)
// and the code (head / 7 modulo the seventeen codes), its bytes are the
// payload. The handlers must check size, sender and range of everything
// they read, and the settings must stay a whole block.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "foundation/ByteOrder.h"
#include "fuzz/fuzz_game.h"
#include "multiplayer/MultiplayerMessages.h"

namespace {

constexpr uint8_t kCodes[][2] = {{'M', 'S'}, {'M', 'D'}, {'M', 'p'}, {'M', 'y'}, {'M', 'c'}, {'M', 'r'},
                                 {'M', '6'}, {'M', 'i'}, {'M', '9'}, {'M', 'j'}, {'M', 's'}, {'M', 'L'},
                                 {'M', 'l'}, {'M', 'a'}, {'K', 'R'}, {'K', 'S'}, {'K', 'H'}};

std::vector<uint8_t> Packet(uint8_t nCode1, uint8_t nCode2, const std::vector<uint8_t>& payload)
{
    std::vector<uint8_t> data = {0xFF, nCode1, nCode2};
    data.insert(data.end(), payload.begin(), payload.end());
    return data;
}

// What a client applied comes back out of its own block: the options, the
// default set, the ready and status bytes, the options I, 9 and J with the
// start point, the host's difficulty and gore level; the reset flag and the
// removal ids are never kept. Listings and controllers too, unless the
// block removed a player (whose leave hands them over).
void CheckApplied(const std::vector<uint8_t>& sent, const std::vector<uint8_t>& block)
{
    if (block.size() != CMultiplayerSettings::kMarshalSize || block[190] > 8 || block[130] != 0)
        abort();
    auto same = [&](size_t nAt, size_t nSize) {
        if (memcmp(sent.data() + nAt, block.data() + nAt, nSize) != 0)
            abort();
    };
    same(0, 10);
    same(131, 12);
    same(167, 15);
    same(182, 4);
    bool bRemoval = false;
    for (size_t i = 0; i < 6; i++) {
        bRemoval = bRemoval || ReadLE32(sent.data() + 10 + 20 * i + 16) != 0;
        if (ReadLE32(block.data() + 10 + 20 * i + 16) != 0)
            abort();
    }
    if (bRemoval)
        return;
    same(143, 24);
    for (size_t i = 0; i < 6; i++)
        same(10 + 20 * i + 12, 4);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x10000)
        return 0;
    const bool bHost = (pData[0] & 1) != 0;
    fuzz_game::ResetGame(bHost ? 0 : 1);
    COstrelMesoth& app = fuzz_game::App();
    CMultiplayerSettings& settings = app.GetObjectGame()->GetMultiplayerSettings();
    settings.Reset();
    CMultiplayerMessages& messages = app.GetMultiplayerMessages();
    std::vector<fuzz_game::CRecord> records = fuzz_game::SplitRecords(pData + 1, nSize - 1);
    size_t nFirst = 0;
    if (!bHost && !records.empty()) {
        nFirst = 1;
        const std::vector<uint8_t>& sent = records[0].m_bytes;
        if (messages.DispatchPacket(0, Packet('M', 'S', sent))) {
            std::vector<uint8_t> block;
            settings.Marshal(block);
            CheckApplied(sent, block);
        }
    }
    for (size_t i = nFirst; i < records.size() && app.GetNetwork().IsSessionOpen(); i++) {
        const uint8_t nHead = records[i].m_nHead;
        const int32_t nSender = int32_t(nHead % 7) - 1;
        const uint8_t* pCode = kCodes[(nHead / 7) % (sizeof kCodes / sizeof kCodes[0])];
        messages.DispatchPacket(nSender, Packet(pCode[0], pCode[1], records[i].m_bytes));
    }
    std::vector<uint8_t> block;
    settings.Marshal(block);
    if (block.size() != CMultiplayerSettings::kMarshalSize || block[190] > 8)
        abort();
    return 0;
}
