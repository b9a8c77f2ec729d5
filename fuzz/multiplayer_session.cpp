// Any bytes as the datagrams that one machine of an in-process session
// receives, each handed to the session's packet dispatch: settings, listing,
// client options, the dialog's request, reply and end, object deletions,
// control lists, area notices, resource requests and answers, character data,
// the game state's packets and chat lines. The first byte chooses the machine
// (its value modulo 3: the host in slot 0, or the client in slot 1 or 2);
// then records of u8 sender slot, u16 length and the datagram. Every handler
// must check what it reads and whom it comes from, and the settings it takes
// marshal to a whole block again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz/fuzz_game.h"

namespace {

// A client that hears of an area loads it, waiting for the host's copy; the
// host of an in-process session never sends one, so the answer (the fixture
// area under the notice's name) is put in the queue first.
void AnswerAreaNotice(CNetwork& network, const std::vector<uint8_t>& data)
{
    if (network.IsHost() || data.size() < 11 || data[0] != 0xFF || data[1] != 'R' || data[2] != 'S')
        return;
    std::vector<uint8_t> answer = {uint8_t(data.size() - 11 < 8 ? data.size() - 11 : 8)};
    answer.insert(answer.end(), data.begin() + 11, data.begin() + 11 + answer[0]);
    const area_writer::Bytes& area = fuzz_game::AreaBytes();
    for (uint32_t v : {1010u, uint32_t(area.size())})
        for (int i = 0; i < 4; i++)
            answer.push_back(uint8_t(v >> (8 * i)));
    answer.insert(answer.end(), area.begin(), area.end());
    network.GetPacketQueue().Inject(fuzz_game::kPlayers[0], 'R', 'R', answer);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize == 0 || nSize > 0x20000)
        return 0;
    fuzz_game::ResetGame(pData[0] % 3);
    COstrelMesoth& app = fuzz_game::App();
    CNetwork& network = app.GetNetwork();
    for (const fuzz_game::CRecord& record : fuzz_game::SplitRecords(pData + 1, nSize - 1)) {
        if (!network.IsSessionOpen())
            break;
        AnswerAreaNotice(network, record.m_bytes);
        app.GetMultiplayerMessages().DispatchPacket(record.m_nHead % 6, record.m_bytes);
    }
    // Whatever settings were taken marshal to a whole block again.
    std::vector<uint8_t> block;
    app.GetObjectGame()->GetMultiplayerSettings().Marshal(block);
    if (block.size() != CMultiplayerSettings::kMarshalSize || block[190] > 8)
        abort();
    return 0;
}
