// A text area driven by arbitrary bytes: they pick its size, then a list
// of operations with their arguments: entries added with names, texts,
// colours, markers and the jump flag; entries removed, recoloured, marked
// and highlighted; the view scrolled, paged, dragged and set from a thumb;
// pointer moves, presses and releases over it; manager updates (the smooth
// scrolling); the separator, the hanging indent and the name's line
// changed; a second display borrowing the list, and the lender deleted and
// rebuilt under it; and drawing into the draw layer's lists (no GL: the
// fonts are animation cells, the lists are dropped after each draw).
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "fuzz/memory_canvas.h"
#include "fuzz/resource_scratch_index.h"
#include "resource/GameResources.h"
#include "ui/UIControl.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "video/DrawLayer.h"
#include "video/bam_writer.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

// A font cell: every byte value its own sequence of one frame, 6 x 10 for
// "FZTEXT" and 6 x 24 for "FZNAME".
void AddFont(const char* pszName, uint16_t nHeight)
{
    static std::vector<Bytes> s_fonts;
    BamV1 bam;
    BamFrame f;
    f.nWidth = 6, f.nHeight = nHeight;
    f.data = Bytes(size_t(f.nWidth) * f.nHeight, 1);
    bam.frames.push_back(f);
    bam.lookup.push_back(0);
    for (int i = 0; i < 255; ++i)
        bam.sequences.push_back(BamSequence{1, 0});
    bam.palette[1] = 0xFFFFFFFFu;
    s_fonts.push_back(WriteBamV1(bam));
    CResRef name;
    name = pszName;
    CRes* pRes = GetResObject(name, RES_TYPE_BAM, true);
    pRes->SetData(s_fonts.back().data(), uint32_t(s_fonts.back().size()), -1, true);
}

// The 46-byte record of a text area at (20, 20) of the size given.
std::vector<uint8_t> Record(uint32_t nId, uint16_t nWidth, uint16_t nHeight, uint32_t nScrollBar)
{
    std::vector<uint8_t> r(CUIControlTextDisplay::kRecordSize, 0);
    auto put16 = [&](size_t at, uint32_t v) { r[at] = uint8_t(v), r[at + 1] = uint8_t(v >> 8); };
    put16(0, nId), put16(2, nId >> 16);
    put16(4, 20), put16(6, 20), put16(8, nWidth), put16(10, nHeight);
    r[12] = CUIControlBase::kTypeTextArea;
    const char szText[] = "FZTEXT", szName[] = "FZNAME";
    std::copy(szText, szText + 6, r.begin() + 14);
    std::copy(szName, szName + 6, r.begin() + 22);
    put16(30, 0xC0C0C0), put16(34, 0x00FF00), put16(42, nScrollBar), put16(44, nScrollBar >> 16);
    return r;
}

class CReader {
public:
    CReader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool More() const { return m_at < m_n; }
    uint8_t U8() { return m_at < m_n ? m_p[m_at++] : 0; }
    uint16_t U16() { return uint16_t(U8() | U8() << 8); }
    int32_t S32() { return int32_t(uint32_t(U16()) | uint32_t(U16()) << 16); }
    CString Text(size_t nMax)
    {
        const size_t n = std::min<size_t>(U8() % (nMax + 1), m_n - m_at);
        CString s(reinterpret_cast<const char*>(m_p + m_at), int(n));
        m_at += n;
        return s;
    }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_at = 0;
};

void Draw(CUIControlTextDisplay* pText)
{
    pText->SetClipRect(CRect(0, 0, 1024, 768));
    pText->Render(true);
    DrawResetLists();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static const bool s_bReady = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        g_pfnResourceLog = nullptr;
        OpenScratchIndex();
        StartMemoryCanvas();
        AddFont("FZTEXT", 10);
        AddFont("FZNAME", 24);
        return true;
    }();
    (void)s_bReady;
    if (nSize > 4096)
        return 0;
    CReader in(pInput, nSize);
    CUIManager manager;
    auto* pPanel = new CUIPanel(&manager, 0, CPoint(0, 0), CSize(1024, 768));
    manager.AddPanel(pPanel);
    const uint16_t nWidth = in.U16() % 600, nHeight = in.U16() % 400;
    std::vector<std::vector<uint8_t>> records = {Record(12, nWidth, nHeight, 13), Record(14, nWidth / 2, nHeight * 2, 13)};
    auto* pText = new CUIControlTextDisplay(pPanel, CUIControlRecord{records[0].data(), uint32_t(records[0].size())});
    pPanel->AddControl(pText);
    pPanel->AddControl(new CUIControlScrollBar(pPanel, 13));  // found by id: no pointer to outlive
    auto* pBorrower =
        new CUIControlTextDisplay(pPanel, CUIControlRecord{records[1].data(), uint32_t(records[1].size())}, false);
    pPanel->AddControl(pBorrower);

    for (int nOps = 0; in.More() && nOps < 400; ++nOps) {
        CUIControlTextDisplay* pTarget = (in.U8() & 1) != 0 && pText != nullptr ? pText : pBorrower;
        switch (in.U8() % 16) {
        case 0:
        case 1: {
            const CString strName = in.Text(8), strText = in.Text(255);
            const uint32_t rgbName = uint32_t(in.S32()), rgbText = uint32_t(in.S32());
            pTarget->DisplayString(strName, strText, rgbName, rgbText, in.S32() % 3 - 1, (in.U8() & 1) != 0);
            break;
        }
        case 2:
            pTarget->RemoveEntry(pTarget->GetEntryPosition(in.U8()));
            break;
        case 3:
            pTarget->ScrollDown(in.S32());
            break;
        case 4:
            pTarget->ScrollUp(in.S32());
            break;
        case 5: {
            const uint8_t n = in.U8();
            if (n & 1)
                pTarget->OnScrollDown();
            if (n & 2)
                pTarget->OnScrollUp();
            if (n & 4)
                pTarget->StopScrollDown();
            if (n & 8)
                pTarget->StopScrollUp();
            break;
        }
        case 6:
            pTarget->SetScrollPosition(in.S32() % 200, in.S32() % 200);
            break;
        case 7: {
            const int32_t x = in.U16() % 700, y = in.U16() % 500;
            manager.OnMouseMove(x, y);
            manager.OnLButtonDown(x, y);
            manager.OnMouseMove(x, y + int8_t(in.U8()));
            manager.OnLButtonUp(x, y);
            break;
        }
        case 8:
            for (uint8_t n = in.U8() % 40; n > 0; --n)
                manager.TimerUpdate();
            break;
        case 9:
            Draw(pTarget);
            break;
        case 10: {
            pTarget->SetSeparator(in.Text(3));
            pTarget->SetHangingIndentLimit(in.U8() % 4);
            pTarget->SetNameOnSameLine((in.U8() & 1) != 0);
            break;
        }
        case 11:
            pBorrower->ShareLinesFrom(pText != nullptr ? pText : pBorrower);
            break;
        case 12:
            if (pText != nullptr) {
                pPanel->RemoveControl(12);
                pText = nullptr;
            } else {
                pText = new CUIControlTextDisplay(pPanel, CUIControlRecord{records[0].data(), uint32_t(records[0].size())});
                pPanel->AddControl(pText);
            }
            break;
        case 13: {
            POSITION entry = pTarget->GetEntryPosition(in.U8());
            const uint8_t n = in.U8();
            if (n & 1)
                pTarget->HighlightEntry(entry);
            if (n & 2)
                pTarget->SetEntryColor(entry, uint32_t(in.S32()));
            if (n & 4)
                pTarget->SetEntryMarker(entry, in.S32());
            if (n & 8)
                pTarget->ClearHighlight();
            break;
        }
        case 14:
            pTarget->SetMaxEntries(in.U8());
            break;
        default: {
            CString strName, strText;
            pTarget->GetEntryText(in.U8(), strName, strText);
            pTarget->SetTopLineByIndex(in.S32() % 1000);
            if (in.U8() & 1)
                pTarget->RemoveAll();
            else
                pTarget->ScrollToEnd();
            break;
        }
        }
    }
    Draw(pBorrower);
    if (pText != nullptr)
        Draw(pText);
    manager.UnloadPanels();
    return 0;
}
