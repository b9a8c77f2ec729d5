// Feeds arbitrary text to the compiled-script reader, with double-byte text
// off and on, and walks every record it reads.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/StringDBCS.h"
#include "script/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    SetSystemCodePage(932);
    SetDoubleByteText((data[0] & 1) != 0);
    CScript script;
    script.ReadText(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
    size_t nRecords = 0;
    for (const auto& pBlock : script.GetBlocks()) {
        nRecords += pBlock->GetCondition().GetTriggers().size();
        for (const auto& pResponse : pBlock->GetResponseSet().GetResponses())
            nRecords += pResponse->GetActions().size();
        pBlock->GetResponseSet().PickResponse();
    }
    SetDoubleByteText(false);
    return nRecords == size_t(-1);
}
