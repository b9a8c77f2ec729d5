// Feeds arbitrary bytes as a VVC resource to the cell link: whether a cell
// can be made of it, and the cell made with its animation, offset, height
// and duration read from the header. The two must agree, and making and
// deleting a cell must not fault. The resource holds a copy of the input in
// a heap block of exactly its size.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "fuzz/game_scratch_index.h"
#include "projectile/VEFObject.h"
#include "resource/GameResources.h"
#include "video/VidCell.h"

namespace {

volatile uint32_t g_nSink;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    OpenQuietGameScratchIndex();
    if (nSize > 0x10000)
        return 0;
    CResRef name;
    name = "FUZZ";
    CRes* pRes = GetResObject(name, RES_TYPE_VVC, true);
    if (pRes == nullptr)
        return 0;
    pRes->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);  // copied
    const CVidCellResLink link(name);
    const bool bCan = link.CanCreateVidCell();
    std::unique_ptr<CVEFVidCell> pCell(link.CreateVidCell());
    if ((pCell != nullptr) != bCan)
        abort();
    if (pCell != nullptr) {
        g_nSink = uint32_t(pCell->GetOffset().x) + uint32_t(pCell->GetOffset().y) + uint32_t(pCell->GetHeight()) +
                  pCell->GetAnimationName().GetBytes()[0] + (pCell->GetCell() != nullptr ? 1u : 0u);
    }
    pCell.reset();
    pRes->Release();
    return 0;
}
