// Feeds arbitrary text to the script compiler as a trigger text or an action
// text, over the generated installation's symbol tables held in memory. The
// first byte chooses the text kind, double-byte text, and whether the rest
// is repeated into one long text (up to 1 MB) so that very long and deeply
// nested lines are reached.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "foundation/StringDBCS.h"
#include "script_scratch_tables.h"
#include "script/ScriptCompiler.h"

namespace {

constexpr size_t kLongest = 1 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool s_bReady = (OpenScriptTablesIndex(), true);
    if (!s_bReady || size < 2)
        return 0;
    const uint8_t nMode = data[0];
    std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    if ((nMode & 4) != 0 && !text.empty()) {
        size_t nWanted = std::min(kLongest, size_t(data[1] + 1) * 4096);
        std::string repeated;
        while (repeated.size() + text.size() <= nWanted)
            repeated += text;
        text.swap(repeated);
    }
    SetSystemCodePage(932);
    SetDoubleByteText((nMode & 2) != 0);
    CScriptCompiler compiler;
    if ((nMode & 1) != 0)
        compiler.ParseActions(CString(text.data(), int(text.size())));
    else
        compiler.ParseTriggers(CString(text.data(), int(text.size())));
    size_t nRecords = compiler.GetErrorText().GetLength();
    if (compiler.GetPendingCondition() != nullptr)
        nRecords += compiler.GetPendingCondition()->GetTriggers().size();
    if (compiler.GetPendingResponse() != nullptr)
        nRecords += compiler.GetPendingResponse()->GetActions().size();
    nRecords += compiler.GetScript().GetBlocks().size();
    SetDoubleByteText(false);
    return nRecords == size_t(-1);
}
