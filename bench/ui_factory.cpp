// Every control of a 600-record panel file built through the factory under
// each of the world screen's eight names, beside constructing the same
// classes through a direct switch on panel, control and type (target 1.3x).
// Both sides delete what they build.
//
// The file has 20 windows of 30 button records each: panels 0, 1, 3, 4, 6
// to 9, 12 to 14, 16 to 19, 21, 22, 24 and 32, ids 0 to 29, so it meets
// screen rows, generic defaults, the number display's control (none: its
// id is 54), the whole-panel row of 32 and the conditional rows of panel 1.
// Classes not built yet stand in as the generic button on both sides.

#include <benchmark/benchmark.h>

#include "bench/bench_verdict.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "app/ScreenBase.h"
#include "bench/bench_application.h"
#include "resource/GameResources.h"
#include "ui/UIControl.h"
#include "ui/UIControlFactory.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"

namespace {

constexpr uint32_t kPanelIds[] = {0, 1, 3, 4, 6, 7, 8, 9, 12, 13, 14, 16, 17, 18, 19, 21, 22, 24, 32, 29};
constexpr uint32_t kPerPanel = 30;
const char* const kNames[] = {"GUIW", "GUIW08", "GUIW09", "GUIW10", "GUIW12", "GUIW13", "GUIW16", "GUIW20"};

class CBenchScreen : public CScreenBase {};

struct CLoaded {
    std::vector<uint8_t> bytes;
    std::unique_ptr<CResCHU> pFile;
    std::unique_ptr<CBenchScreen> pScreen;
};

std::vector<CLoaded>& Screens()
{
    // Kept to the end, as the application is.
    static std::vector<CLoaded>& s_screens = *[] {
        std::vector<chu_writer::Window> windows;
        for (uint32_t nPanel : kPanelIds) {
            chu_writer::Window w{nPanel, 0, 0, 600, 400, "", 0, {}};
            for (uint32_t n = 0; n < kPerPanel; ++n)
                w.controls.push_back(chu_writer::Button(n, uint16_t(20 * (n % 10)), uint16_t(20 * (n / 10)), 18,
                                                        18, "NOCELL"));
            windows.push_back(w);
        }
        auto* pScreens = new std::vector<CLoaded>;
        for (const char* pszName : kNames) {
            CLoaded s;
            s.bytes = chu_writer::Write(windows);
            s.pFile.reset(static_cast<CResCHU*>(CreateGameResObject(RES_TYPE_CHU)));
            s.pFile->SetData(s.bytes.data(), uint32_t(s.bytes.size()), -1, true);
            s.pScreen = std::make_unique<CBenchScreen>();
            CResRef name;
            name = pszName;
            s.pScreen->GetManager()->LoadScreen(s.pScreen.get(), name, *s.pFile);
            pScreens->push_back(std::move(s));
        }
        return pScreens;
    }();
    return s_screens;
}

// The records of a window of a loaded file.
template <class F>
void ForEachRecord(CLoaded& s, F f)
{
    CUIManager& manager = *s.pScreen->GetManager();
    for (uint32_t w = 0; w < s.pFile->GetWindowCount(); ++w) {
        CUIPanel* pPanel = manager.GetPanel(kPanelIds[w]);
        for (uint16_t c = 0; c < s.pFile->GetControlCount(w); ++c) {
            uint32_t nLength = 0;
            const uint8_t* pData = s.pFile->GetControl(w, c, &nLength);
            f(pPanel, CUIControlRecord{pData, nLength});
        }
    }
}

// Builds and deletes every record's control of every screen through pMake.
void BuildAll(benchmark::State& state, CUIControlBase* (*pMake)(CUIPanel*, const CUIControlRecord&))
{
    if (!bench::StartApplication()) {
        state.SkipWithError("cannot start the application");
        return;
    }
    std::vector<CLoaded>& screens = Screens();
    for (auto _ : state)
        for (CLoaded& s : screens)
            ForEachRecord(s, [pMake](CUIPanel* pPanel, const CUIControlRecord& record) {
                CUIControlBase* pControl = pMake(pPanel, record);
                benchmark::DoNotOptimize(pControl);
                delete pControl;
            });
}

void BM_FactoryBuild(benchmark::State& state) { BuildAll(state, &CreateScreenControl); }

// The world screen's rows for these records, written out as a switch.
CUIControlBase* DirectWorld(CUIPanel* pPanel, const CUIControlRecord& record)
{
    const uint32_t nId = record.GetId();
    switch (pPanel->GetId()) {
    case 1:
        if (nId == 9 || nId == 10)
            return nullptr;  // "Fake Touch UI" is off
        break;
    case 33:
        if (nId != 60 && nId != 62)
            return nullptr;
        break;
    case 2: case 5: case 10: case 11: case 15: case 20: case 23: case 27: case 28:
        return nullptr;
    default:
        break;
    }
    return CreateGenericControl(pPanel, record);
}

void BM_DirectBuild(benchmark::State& state) { BuildAll(state, &DirectWorld); }

BENCHMARK(BM_FactoryBuild);
BENCHMARK(BM_DirectBuild);

}  // namespace

int main(int argc, char** argv)
{
    return bench_verdict::RunPairs(
        argc, argv, {bench_verdict::Pair("ui factory, 600 records x 8 world names", "BM_FactoryBuild", "BM_DirectBuild", 1.3)});
}
