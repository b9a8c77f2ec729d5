#include "creature/ColorTable.h"

namespace {

// Only the first gradients' colours are filled in yet; the others read 0
// until the table is completed.
constexpr uint32_t kFirstColors[] = {0x7B7174, 0x4F7DA2, 0x6ABCED, 0x41A0D3};

}  // namespace

uint32_t ColorTableEntry(uint8_t nIndex)
{
    return nIndex < sizeof kFirstColors / sizeof kFirstColors[0] ? kFirstColors[nIndex] : 0;
}
