// Arbitrary bytes as a creature's path: the first byte chooses the walker's
// setting (bit 0: the other creature stands and may be pushed, bit 1: the
// walker is controlled by another machine of a session, bits 2-7 a quarter
// of its speed), the next four the count and the rest the nodes, any
// value, handed to SetPath on a creature of the fixture area. Then 200 frames of search, messages and walking
// must not fault, hang or read past the path.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "area/GameArea.h"
#include "area/PathSearch.h"
#include "creature/GameSprite.h"
#include "fuzz/fuzz_game.h"
#include "game/ClassParts.h"

namespace {

constexpr size_t kMaxNodes = 4096;
constexpr int kFrames = 200;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 5 || nSize > 5 + 4 * kMaxNodes)
        return 0;
    const uint8_t nSetting = pData[0];
    CGameArea& area = fuzz_game::ResetGame((nSetting & 2) != 0 ? 0 : -1);
    const std::vector<int32_t> ids = fuzz_game::Targets(area);
    CGameSprite* pWalker = class_parts::FindCreature(ids[0]);
    CGameSprite* pOther = class_parts::FindCreature(ids[1]);
    if (pWalker == nullptr || pOther == nullptr)
        fuzz_game::Fail("the fixture area's creatures");
    if ((nSetting & 1) != 0)
        pOther->SetStandingStill(true);
    if ((nSetting & 2) != 0)
        pWalker->SetControllingPlayer(fuzz_game::kPlayers[1]);
    pWalker->GetAnimation().SetMoveScale(uint8_t((nSetting >> 2) * 4));

    uint32_t nCount = 0;
    std::memcpy(&nCount, pData + 1, 4);
    const size_t nNodes = (nSize - 5) / 4;
    nCount = nNodes == 0 ? 0 : uint32_t(nCount % (nNodes + 1));
    uint32_t* pNodes = nNodes == 0 ? nullptr : new uint32_t[nNodes];
    if (pNodes != nullptr)
        std::memcpy(pNodes, pData + 5, nNodes * 4);
    pWalker->SetPath(pNodes, nCount);

    COstrelMesoth& app = fuzz_game::App();
    for (int n = 0; n < kFrames; n++) {
        PathSearchStep();
        app.GetObjectMessageHandler().Update();
        pWalker->Walk();
        pOther->Walk();
    }
    PathSearchStep();
    return 0;
}
