// Arbitrary bytes as a text table of the chapter screen of the started
// application on the generated installation: shown as a chapter, a dream and a text screen, each drawn
// once and scrolled for 200 ticks of a clock that runs half a second a tick.
#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_game.h"
#include "resource/MappedFile.h"
#include "resource/Res.h"
#include "screens/chapter/ScreenChapter.h"

namespace {

void QuietChapterLog(void*, int, SDL_LogPriority, const char*) {}

uint32_t s_nFuzzNow = 0;
uint32_t FuzzClock() { return s_nFuzzNow; }

CResRef FuzzTable()
{
    CResRef name;
    name = "FUZZTXT";
    return name;
}

CScreenChapter* FuzzChapter()
{
    static CScreenChapter* s_pChapter = nullptr;
    if (s_pChapter != nullptr)
        return s_pChapter;
    if (fuzz_game::App().GetChapterScreen() == nullptr)
        return nullptr;
    SDL_LogSetOutputFunction(QuietChapterLog, nullptr);
    g_pfnResourceLog = [](const char*) {};
    CScreenChapter::SetClock(FuzzClock);
    s_pChapter = g_pOstrelMesoth->GetChapterScreen();
    s_pChapter->EngineInitialized();
    return s_pChapter;
}

void Scroll(CScreenChapter& chapter)
{
    chapter.Render();
    for (int n = 0; n < 200; n++) {
        s_nFuzzNow += 500;
        chapter.TimerSynchronousUpdate();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    if (nSize > 0x10000)
        return 0;
    CScreenChapter* pChapter = FuzzChapter();
    if (pChapter == nullptr)
        return 0;
    GetResObject(FuzzTable(), RES_TYPE_2DA, true)->SetData(const_cast<uint8_t*>(pInput), uint32_t(nSize), 0, true);
    pChapter->SetChapterText("FUZZTXT");
    Scroll(*pChapter);
    pChapter->StartDream(0, "FUZZTXT");
    Scroll(*pChapter);
    pChapter->PlayCredits("FUZZTXT");
    Scroll(*pChapter);
    pChapter->ClearText(false);
    return 0;
}
