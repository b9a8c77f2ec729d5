// Text entry from arbitrary bytes: an edit field (built by the factory from
// a panel file of "GUITEST") and a scrolled editor with its bar on the same
// panel, driven through the manager by a sequence of operations read from
// the input: typed texts, keys with Ctrl and Shift, clicks and drags,
// right clicks, clipboard texts, texts set by the screen, scroll-bar
// operations, a narrower editor (down to a wrap width below 0) and
// double-byte text switched on and off. After each operation the editor's
// state must hold together: the cursor within the text, the view within
// the lines. The font "FZFONT" measures; nothing is drawn.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ScreenBase.h"
#include "fuzz/resource_scratch_index.h"
#include "foundation/StringDBCS.h"
#include "resource/GameResources.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextEditor.h"
#include "ui/UIManager.h"
#include "ui/UIPanel.h"
#include "ui/chu_writer.h"
#include "video/fnt_writer.h"
#include "video/mos_writer.h"

namespace {

void Quiet(void*, int, SDL_LogPriority, const char*) {}

class CFuzzScreen : public CScreenBase {
public:
    bool GetCtrl() override { return m_bCtrl; }
    bool GetShift() override { return m_bShift; }
    bool m_bCtrl = false;
    bool m_bShift = false;
};

void AddResource(const char* pszName, uint16_t nType, const Bytes& bytes)
{
    CResRef name;
    name = pszName;
    CRes* pRes = GetResObject(name, nType, true);
    pRes->SetData(const_cast<uint8_t*>(bytes.data()), uint32_t(bytes.size()), -1, true);
}

// Glyphs of widths 3 to 9 by code, a blank of 4; line height 8.
const Bytes& FontBytes()
{
    static const Bytes s_font = [] {
        Fnt fnt;
        fnt.sizes.push_back({6, 2, {}});
        for (int c = 32; c < 256; ++c) {
            FntGlyph g;
            g.fAdvance = c == ' ' ? 4.0f : float(3 + c % 7);
            g.nWidth = 2;
            g.nHeight = 6;
            AddFntGlyph(fnt, c, g);
        }
        return WriteFnt(fnt);
    }();
    return s_font;
}

const Bytes& MosaicBytes()
{
    static const Bytes s_mos = WriteMosV1(120, 16, 64, 2, 1, {MosBlock{{0}, Bytes(64 * 16, 0)},
                                                              MosBlock{{0}, Bytes(56 * 16, 0)}});
    return s_mos;
}

chu_writer::Control EditorRecord(uint16_t nWidth)
{
    chu_writer::Control c = chu_writer::Edit(16, 0, 100, nWidth, 90, "FZFONT", "start text");
    chu_writer::Put16(c, 50, 5);
    chu_writer::Put16(c, 52, 5);
    chu_writer::Put16(c, 54, 17);
    return c;
}

// One record as a panel file lays it out.
CUIControlRecord RecordOf(const Bytes& file)
{
    const uint32_t nAt = uint32_t(file[48] | file[49] << 8);
    return CUIControlRecord{file.data() + nAt, uint32_t(file.size() - nAt)};
}

constexpr int32_t kKeys[] = {SDLK_RETURN, SDLK_BACKSPACE, SDLK_DELETE, SDLK_ESCAPE, SDLK_HOME, SDLK_END,
                             SDLK_LEFT,   SDLK_RIGHT,     SDLK_UP,     SDLK_DOWN,   SDLK_PAGEUP, SDLK_PAGEDOWN,
                             SDLK_INSERT, SDLK_c,         SDLK_v,      SDLK_a};

// Reads the input as operations.
class CReader {
public:
    CReader(const uint8_t* p, size_t n) : m_p(p), m_n(n) {}
    bool More() const { return m_i < m_n; }
    uint8_t Byte() { return m_i < m_n ? m_p[m_i++] : 0; }
    std::string Text()
    {
        const size_t nLength = Byte();
        std::string s;
        for (size_t k = 0; k < nLength && More(); ++k) {
            const char c = char(Byte());
            if (c != '\0')
                s.push_back(c);
        }
        return s;
    }

private:
    const uint8_t* m_p;
    size_t m_n;
    size_t m_i = 0;
};

void Check(CUIControlTextEditorScrolled& editor, CUIControlEdit& edit)
{
    const int32_t nLength = editor.GetRawText().GetLength();
    if (editor.GetCursor() < -1 || editor.GetCursor() > nLength)
        __builtin_trap();
    if (editor.GetFirstVisibleLine() < 0)
        __builtin_trap();
    if (edit.GetText().GetLength() > CUIControlEdit::kMaxBytes)
        __builtin_trap();
    if (edit.IsEditing() && (edit.GetCaret() < 0 || edit.GetCaret() > edit.GetText().GetLength()))
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pInput, size_t nSize)
{
    static const bool s_bReady = [] {
        SDL_LogSetOutputFunction(Quiet, nullptr);
        SDL_setenv("SDL_VIDEODRIVER", "offscreen", 1);
        SDL_InitSubSystem(SDL_INIT_VIDEO);  // the clipboard
        g_pfnResourceLog = nullptr;
        OpenScratchIndex();
        AddResource("FZFONT", RES_TYPE_FNT, FontBytes());
        AddResource("FZMOS", RES_TYPE_MOS, MosaicBytes());
        return true;
    }();
    (void)s_bReady;
    if (nSize > 2048)
        return 0;
    SetSystemCodePage(932);
    SetDoubleByteText(false);
    SDL_SetClipboardText("");

    chu_writer::Control field = chu_writer::Edit(13, 0, 0, 150, 20, "FZFONT", "field");
    for (size_t nAt : {14, 22, 30})
        chu_writer::PutName(field, nAt, "FZMOS");
    const Bytes panelFile = chu_writer::Write({{0, 0, 0, 256, 256, "", 0, {field}}});
    CResCHU file;
    file.SetData(const_cast<uint8_t*>(panelFile.data()), uint32_t(panelFile.size()), -1, true);
    CResRef name;
    name = "GUITEST";
    CFuzzScreen screen;
    CUIManager& manager = *screen.GetManager();
    manager.LoadScreen(&screen, name, file);
    CUIPanel* pPanel = manager.GetPanel(0);
    if (pPanel == nullptr)
        __builtin_trap();
    auto* pEdit = dynamic_cast<CUIControlEdit*>(pPanel->GetControl(13));
    if (pEdit == nullptr)
        __builtin_trap();
    const Bytes barFile = chu_writer::Write({{0, 0, 0, 9, 9, "", 0, {chu_writer::ScrollBar(17, 200, 100, 10, 90, "", 16)}}});
    pPanel->AddControl(new CUIControlScrollBarTextEditor(pPanel, RecordOf(barFile)));
    Bytes editorFile = chu_writer::Write({{0, 0, 0, 9, 9, "", 0, {EditorRecord(120)}}});
    auto* pEditor = new CUIControlTextEditorScrolled(pPanel, RecordOf(editorFile));
    pPanel->AddControl(pEditor);
    pEditor->SetText("one two three four five six seven eight nine ten");

    CReader in(pInput, nSize);
    auto* pBar = dynamic_cast<CUIControlScrollBarTextEditor*>(pPanel->GetControl(17));
    while (in.More()) {
        const uint8_t nOp = in.Byte();
        switch (nOp % 10) {
        case 0:
            manager.OnTextInput(in.Text().c_str());
            break;
        case 1: {
            const uint8_t nKey = in.Byte();
            screen.m_bCtrl = (nKey & 0x40) != 0;
            screen.m_bShift = (nKey & 0x80) != 0;
            manager.OnKeyDown(kKeys[nKey % (sizeof kKeys / sizeof kKeys[0])]);
            screen.m_bCtrl = screen.m_bShift = false;
            break;
        }
        case 2: {
            const int32_t x = in.Byte(), y = in.Byte(), nDrag = int8_t(in.Byte());
            manager.OnLButtonDown(x, y);
            manager.OnMouseMove(x + nDrag, y + nDrag * 3);
            manager.OnLButtonUp(x + nDrag, y + nDrag * 3);
            break;
        }
        case 3:
            SDL_SetClipboardText(in.Text().c_str());
            break;
        case 4:
            manager.OnRButtonDown(in.Byte(), in.Byte());
            break;
        case 5:
            SetDoubleByteText((in.Byte() & 1) != 0);
            break;
        case 6: {
            // A new editor of another width: the wrap width may fall to 0
            // or below.
            pPanel->RemoveControl(16);
            editorFile = chu_writer::Write({{0, 0, 0, 9, 9, "", 0, {EditorRecord(uint16_t(in.Byte()))}}});
            pEditor = new CUIControlTextEditorScrolled(pPanel, RecordOf(editorFile));
            pPanel->AddControl(pEditor);
            break;
        }
        case 7: {
            const uint8_t nWhat = in.Byte();
            const auto n = int16_t(in.Byte() | in.Byte() << 8);
            switch (nWhat % 6) {
            case 0: pBar->OnScrollUp(); break;
            case 1: pBar->OnScrollDown(); break;
            case 2: pBar->PageUp(n); break;
            case 3: pBar->PageDown(n); break;
            case 4: pEditor->ScrollToThumb(n, int16_t(in.Byte() - 128)); break;
            default: pBar->OnScroll(); break;
            }
            break;
        }
        case 8: {
            const std::string text = in.Text();
            (nOp & 0x10) != 0 ? pEdit->SetText(text.c_str()) : pEditor->SetText(text.c_str());
            break;
        }
        default:
            if ((nOp & 0x10) != 0)
                pEditor->ClearText();
            else
                pEditor->WrapText();
            break;
        }
        Check(*pEditor, *pEdit);
    }
    const CString strText = pEditor->GetText();
    if (strText.Find('\r') >= 0)
        __builtin_trap();
    manager.UnloadPanels();
    SetDoubleByteText(false);
    SetSystemCodePage(1252);
    return 0;
}
