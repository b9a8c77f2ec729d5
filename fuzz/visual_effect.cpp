// Arbitrary bytes as a visual-effect cell file and a visual-effect object
// file: a u16 length n, then n bytes of the VVC "OSFZVVC", the rest the VEF
// "OSFZVEF". Each is created in the fixture area by name (the VEF, then the
// VVC, then the VEF again following a creature at speed 3) and everything in
// the area is ticked 200 times; nothing may fault, leak, read past its input
// or keep growing.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "foundation/ByteOrder.h"
#include "fuzz/fuzz_game.h"
#include "game/ObjectTable.h"
#include "projectile/VEFObject.h"
#include "resource/Res.h"

namespace {

constexpr int kTicks = 200;

CResRef Name(const char* psz)
{
    CResRef resRef;
    resRef = psz;
    return resRef;
}

// The bytes as the named resource's data, each input's own heap block.
void Provide(const char* pszName, int32_t nType, std::vector<uint8_t>& bytes)
{
    CRes* pRes = GetResObject(Name(pszName), nType, true);
    if (pRes != nullptr)
        pRes->SetData(bytes.empty() ? nullptr : bytes.data(), uint32_t(bytes.size()), -1, true);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t nVvc = std::min<size_t>(ReadLE16(data), size - 2);
    static std::vector<uint8_t> s_vvc, s_vef;
    s_vvc.assign(data + 2, data + 2 + nVvc);
    s_vef.assign(data + 2 + nVvc, data + size);
    CGameArea& area = fuzz_game::ResetGame(-1);
    Provide("OSFZVVC", RES_TYPE_VVC, s_vvc);
    Provide("OSFZVEF", RES_TYPE_VEF, s_vef);
    const std::vector<int32_t> targets = fuzz_game::Targets(area);
    CVEFObject::CreateAt(Name("OSFZVEF"), &area, CPoint(100, 100), -1, CPoint(-1, -1), 0, false, -1);
    CVEFObject::CreateAt(Name("OSFZVVC"), &area, CPoint(120, 90), targets[0], CPoint(-1, -1), 10, false, -1);
    CVEFObject::CreateAt(Name("OSFZVEF"), &area, CPoint(60, 40), targets[0], CPoint(200, 150), 0, true, 3);
    COstrelMesoth& app = fuzz_game::App();
    for (int nTick = 0; nTick < kTicks; nTick++) {
        for (int32_t nId : CObjectTable::GetIdsInArea(&area)) {
            CGameObject* pObject = nullptr;
            if (CObjectTable::GetObject(nId, pObject) == 0 && pObject->GetObjectType() == CGameObject::kTypeVisualEffect)
                pObject->AIUpdate();
        }
        app.GetObjectMessageHandler().FlushQueue();
    }
    // Nesting and repeats are bounded: a file cannot fill the object table.
    if (CObjectTable::GetIdsInArea(&area).size() > 20000)
        fuzz_game::Fail("visual effects grew without bound");
    return 0;
}
