#pragma once

// The edit field and the scrolled text editor in "GUITEST" on a screen of
// the tests that reports Ctrl and Shift and records its text-entry hooks.
//
//   panel 0: edit field 13 at (10, 40), 150 x 20, text at (2, 2), editing
//            and idle mosaics GTEDM (140 x 16); digit field 14 at (10, 65);
//            button 15 at (160, 120), 30 x 20
//   panel 5: at (0, 160), 256 x 96, no mosaic; the tests place the scrolled
//            editor 16 there at (0, 0), 120 x 90 with text offset (5, 5)
//            (text area 115 x 85: 10 lines, wrap width 105, 20 characters
//            to a line), and its bar 17 at (125, 0), 10 x 90.
//   GTEDIT (font): every printable character a 4 x 6 box advancing 5, the
//            blank advancing 5 unseen, the caret '|' a 1 x 8 bar; lines 8.

#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "control_files.h"
#include "foundation/StringDBCS.h"
#include "ui/UIControlEdit.h"
#include "ui/UIControlTextEditor.h"
#include "ui_fixture.h"

namespace entrytest {

constexpr uint32_t kEditId = 13, kDigitsId = 14, kButtonId = 15;
constexpr uint32_t kEditorPanel = 5, kEditorId = 16, kBarId = 17;
constexpr int32_t kCharWidth = 5;

inline Bytes EditFont()
{
    Fnt fnt;
    fnt.sizes.push_back({6, 2, {}});
    FntGlyph box;
    box.fAdvance = kCharWidth;
    box.nWidth = 4;
    box.nHeight = 6;
    for (int c = 33; c < 127; ++c)
        if (c != '|')
            AddFntGlyph(fnt, c, box);
    FntGlyph blank;
    blank.fAdvance = kCharWidth;
    AddFntGlyph(fnt, ' ', blank);
    FntGlyph bar;
    bar.fAdvance = 1;
    bar.nWidth = 1;
    bar.nHeight = 8;
    AddFntGlyph(fnt, '|', bar);
    return WriteFnt(fnt);
}

inline Bytes EditFontPage()
{
    return WriteBmp(4, 32, std::vector<Bytes>(8, Bytes(16, 0xFF)));
}

inline chu_writer::Control EditRecord(uint32_t nId, uint16_t x, uint16_t y, uint16_t w, uint16_t h,
                                      uint16_t nMode = 0)
{
    chu_writer::Control c = chu_writer::Edit(nId, x, y, w, h, "GTEDIT", "", nMode);
    for (size_t nAt : {14, 22, 30})
        chu_writer::PutName(c, nAt, "GTEDM");
    chu_writer::Put16(c, 50, 2);
    chu_writer::Put16(c, 52, 2);
    return c;
}

inline chu_writer::Control EditorRecord(uint16_t w = 120, uint16_t h = 90, const std::string& text = "")
{
    chu_writer::Control c = chu_writer::Edit(kEditorId, 0, 0, w, h, "GTEDIT", text, 0);
    chu_writer::Put16(c, 50, 5);
    chu_writer::Put16(c, 52, 5);
    chu_writer::Put16(c, 54, uint16_t(kBarId));
    return c;
}

inline std::vector<chu_writer::Window> Windows()
{
    std::vector<chu_writer::Window> windows = uitest::TestWindows();
    windows[0].controls.push_back(EditRecord(kEditId, 10, 40, 150, 20));
    windows[0].controls.push_back(EditRecord(kDigitsId, 10, 65, 100, 20, CUIControlEdit::kInputDigits));
    windows[0].controls.push_back(chu_writer::Button(kButtonId, 160, 120, 30, 20, "NOCELL"));
    windows.push_back({kEditorPanel, 0, 160, 256, 96, "", 0, {}});
    return windows;
}

// One record as a panel file lays it out, kept alive for the control.
struct CRecordBuffer {
    explicit CRecordBuffer(const chu_writer::Control& c) : m_bytes(chu_writer::Write({{0, 0, 0, 9, 9, "", 0, {c}}})) {}
    CUIControlRecord Get() const
    {
        const uint32_t nAt = uint32_t(m_bytes[48] | m_bytes[49] << 8);
        return CUIControlRecord{m_bytes.data() + nAt, uint32_t(m_bytes.size() - nAt)};
    }
    Bytes m_bytes;
};

// Reports Ctrl and Shift as the pump or the test sets them, records the
// text-entry hooks and wants the keys the text controls use.
class CEntryScreen : public CScreenBase {
public:
    CEntryScreen()
    {
        const SDL_Keycode keys[] = {SDLK_RETURN, SDLK_BACKSPACE, SDLK_DELETE, SDLK_ESCAPE, SDLK_HOME,
                                    SDLK_END,    SDLK_LEFT,      SDLK_RIGHT,  SDLK_UP,     SDLK_DOWN,
                                    SDLK_PAGEUP, SDLK_PAGEDOWN,  SDLK_INSERT, SDLK_c,      SDLK_v};
        for (SDL_Keycode k : keys)
            m_keys.emplace_back(uint32_t(k), 1, 1);
        m_reported.resize(m_keys.size());
    }
    bool CheckCtrl() override { return true; }
    void SetCtrl(bool b) override { m_bCtrl = b; }
    bool GetCtrl() override { return m_bCtrl; }
    bool CheckShift() override { return true; }
    void SetShift(bool b) override { m_bShift = b; }
    bool GetShift() override { return m_bShift; }
    void OnTextEntryStart(uint16_t nMode) override { m_log.push_back("start " + std::to_string(nMode)); }
    void OnTextEntryEnd() override { m_log.push_back("end"); }
    int16_t GetNumVirtualKeys() override { return int16_t(m_keys.size()); }
    CKeyInfo* GetVirtualKeys() override { return m_keys.data(); }
    uint32_t* GetVirtualKeysFlags() override { return m_reported.data(); }

    bool m_bCtrl = false;
    bool m_bShift = false;
    std::vector<std::string> m_log;

private:
    std::vector<CKeyInfo> m_keys;
    std::vector<uint32_t> m_reported;
};

}  // namespace entrytest

class TextEntryTest : public UITest {
protected:
    void WriteExtraFiles() override
    {
        WriteOverride("GUITEST.chu", uitest::AsText(chu_writer::Write(entrytest::Windows())));
        WriteOverride("GTEDIT.fnt", uitest::Text(entrytest::EditFont()));
        WriteOverride("GTEDIT.bmp", uitest::Text(entrytest::EditFontPage()));
        WriteOverride("GTEDM.mos", uitest::AsText(uitest::SolidMosaic(140, 16, 0x202020)));
    }
    void SetUp() override
    {
        UITest::SetUp();
        if (HasFatalFailure())
            return;
        m_pWindow = std::make_unique<uitest::CScopedWindow>();
        SetDoubleByteText(false);
        SDL_SetClipboardText("");
        CResRef name;
        name = "GUITEST";
        m_entry.GetManager()->LoadScreen(&m_entry, name);
        ASSERT_NE(Panel(0), nullptr);
        ASSERT_NE(Panel(entrytest::kEditorPanel), nullptr);
    }
    void TearDown() override
    {
        SetDoubleByteText(false);
        SetSystemCodePage(1252);
        m_entry.GetManager()->UnloadPanels();
        if (m_pApp != nullptr && m_pApp->GetActiveEngine() == &m_entry)
            m_pApp->SelectEngine(m_pApp->GetBootScreen());
        m_pWindow.reset();
        UITest::TearDown();
    }

    CUIManager& EntryManager() { return *m_entry.GetManager(); }
    CUIPanel* Panel(uint32_t nId) { return m_entry.GetManager()->GetPanel(nId); }
    CUIControlEdit& Edit(uint32_t nId = entrytest::kEditId)
    {
        auto* pEdit = dynamic_cast<CUIControlEdit*>(Panel(0)->GetControl(nId));
        EXPECT_NE(pEdit, nullptr);
        return *pEdit;
    }
    // Places the scrolled editor (and its bar unless told not to) on panel 5.
    CUIControlTextEditorScrolled& AddEditor(uint16_t w = 120, uint16_t h = 90, bool bBar = true)
    {
        CUIPanel* pPanel = Panel(entrytest::kEditorPanel);
        m_editorRecord = std::make_unique<entrytest::CRecordBuffer>(entrytest::EditorRecord(w, h));
        auto* pEditor = new CUIControlTextEditorScrolled(pPanel, m_editorRecord->Get());
        pPanel->AddControl(pEditor);
        if (bBar) {
            m_barRecord = std::make_unique<entrytest::CRecordBuffer>(
                chu_writer::ScrollBar(entrytest::kBarId, 125, 0, 10, 90, "NOCELL", entrytest::kEditorId));
            pPanel->AddControl(new CUIControlScrollBarTextEditor(pPanel, m_barRecord->Get()));
        }
        return *pEditor;
    }
    // A click at a point of panel nPanel, through the manager.
    void Click(uint32_t nPanel, int32_t x, int32_t y)
    {
        const CPoint at = Panel(nPanel)->GetPosition();
        EntryManager().OnLButtonDown(at.x + x, at.y + y);
        EntryManager().OnLButtonUp(at.x + x, at.y + y);
    }
    void Keys(std::initializer_list<int32_t> keys)
    {
        for (int32_t k : keys)
            EntryManager().OnKeyDown(k);
    }
    void Type(const std::string& text)
    {
        for (char c : text)
            EntryManager().OnTextInput(std::string(1, c).c_str());
    }
    static std::string Str(const CString& s) { return std::string(static_cast<const char*>(s), size_t(s.GetLength())); }
    static std::string Clipboard()
    {
        char* psz = SDL_GetClipboardText();
        std::string s = psz != nullptr ? psz : "";
        SDL_free(psz);
        return s;
    }

    entrytest::CEntryScreen m_entry;
    std::unique_ptr<uitest::CScopedWindow> m_pWindow;
    std::unique_ptr<entrytest::CRecordBuffer> m_editorRecord, m_barRecord;
};
