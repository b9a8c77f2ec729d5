// Feeds arbitrary bytes as a stored area projectile: the first 28 bytes are
// its area-file entry, the next two how long ago the area was stored (in
// fours of ticks), the next two the length of its effect records (cut to
// whole 264-byte records), then the records, and the rest its projectile
// resource. With the entry's first byte even the entry names that resource
// ("OSFUZZ"); otherwise it keeps the name it was given. The entry goes into
// the fixture area, which is loaded, ticked 60 times with its messages run, stored,
// and loaded and stored again: the second load must keep every trap the
// store wrote, and the stores must match but for the creatures' ids.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "area/area_creature_ids.h"
#include "area/search_bitmap.h"
#include "foundation/ByteOrder.h"
#include "fuzz/fuzz_game.h"
#include "resource/Res.h"

namespace {

constexpr uint32_t kEntrySize = 28;
constexpr uint32_t kRecordSize = 264;
constexpr uint32_t kNow = 200000;

CRes& FuzzResource()
{
    static CRes* s_pRes = [] {
        CResRef name;
        name = "OSFUZZ";
        return GetResObject(name, RES_TYPE_PRO, true);
    }();
    if (s_pRes == nullptr)
        fuzz_game::Fail("no resource object");
    return *s_pRes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < kEntrySize + 4 || nSize > 0x40000)
        return 0;
    fuzz_game::ResetGame(-1);
    COstrelMesoth& app = fuzz_game::App();
    CVisGame& game = *app.GetObjectGame();
    game.GetWorldTimer().SetGameTime(kNow);
    std::vector<uint8_t> entry(pData, pData + kEntrySize);
    if ((entry[0] & 1) == 0) {
        static const uint8_t kName[8] = {'O', 'S', 'F', 'U', 'Z', 'Z', 0, 0};
        std::copy(kName, kName + 8, entry.begin());
    }
    const uint32_t nAway = ReadLE16(pData + kEntrySize) * 4u;
    size_t nAt = kEntrySize + 4;
    const size_t nRecords =
        std::min<size_t>(ReadLE16(pData + kEntrySize + 2), nSize - nAt) / kRecordSize * kRecordSize;
    std::vector<uint8_t> records(pData + nAt, pData + nAt + nRecords);
    nAt += nRecords;
    CRes& res = FuzzResource();
    res.Release();
    std::vector<uint8_t> pro(pData + nAt, pData + nSize);
    if (!pro.empty())
        res.SetData(pro.data(), uint32_t(pro.size()), -1, true);

    area_writer::Area a = area_fixture::MakeArea();
    a.header.U32(0x38, kNow - nAway);
    a.projectiles = {entry};
    a.effects = {records};
    CGameArea* pArea = search_bitmap::MakeSeenArea(game, "OSFZAR", a, search_bitmap::Grid(40, 40, 1), 1);
    if (pArea == nullptr)
        fuzz_game::Fail("the area with the entry does not load");
    for (int n = 0; n < 60; n++) {
        pArea->AIUpdate();
        app.GetObjectMessageHandler().Update();
    }
    const std::vector<uint8_t> stored = pArea->Marshal();
    CGameArea again(2);
    CResRef name;
    name = "OSFZAR";
    again.SetResRef(name);
    if (!again.LoadFromData(stored.data(), uint32_t(stored.size())))
        abort();
    if (again.GetTraps().size() != ReadLE32(stored.data() + 0x7C))
        abort();
    if (area_fixture::WithoutCreatureIds(again.Marshal()) != area_fixture::WithoutCreatureIds(stored))
        abort();
    res.Release();
    return 0;
}
