#pragma once

// The label of a panel: a text drawn with a font inside the control's
// rectangle, aligned by the record's flags. Its first text comes from the
// talk table; screens replace it at run time. A label takes no input and
// never asks for the per-tick hover call.
//
// Label record (type 6, 36 bytes; the common header is atop ui/UIPanel.h):
//   14  u32  strref of the first text
//   18  8    font resource name
//   26  u32  text colour, used with flag 1
//   30  u32  second colour (not read)
//   34  u16  flags: 1 the colour at 26 is the font's and SetColor may change
//            it; 4 centre, 8 left, 16 right (4 wins over 16, 16 over 8,
//            none of them centres); 32 top, 128 bottom (128 wins, none of
//            them centres)

#include <cstdint>

#include "foundation/CString.h"
#include "ui/UIControl.h"
#include "video/VidFont.h"

class CUIControlLabel : public CUIControlBase {
public:
    static constexpr uint16_t kFlagColorChangeable = 1;
    static constexpr uint16_t kFlagCentre = 0x04;
    static constexpr uint16_t kFlagLeft = 0x08;
    static constexpr uint16_t kFlagRight = 0x10;
    static constexpr uint16_t kFlagTop = 0x20;
    static constexpr uint16_t kFlagBottom = 0x80;
    // Added to the flags of every label built from a record.
    static constexpr uint16_t kFlagRecord = 0x100;
    static constexpr uint32_t kRecordSize = 36;

    // A label record made in memory, for labels the program places itself.
    struct CRecordBytes {
        uint8_t m_abData[kRecordSize] = {};  // the record as a panel file holds it
        CUIControlRecord Get() const;
    };
    static CRecordBytes MakeRecord(uint32_t nId, const CPoint& ptPosition, const CSize& size, uint32_t nStrref,
                                   const CResRef& font, uint16_t nFlags, uint32_t nColor = 0);

    // A label the program builds without a record: no font, no text.
    CUIControlLabel(CUIPanel* pPanel, uint32_t nId, uint16_t nFlags = 0);
    // The label of a record: the named font, coloured by the record with
    // flag 1; 0x100 added to the flags, and 4 when neither 8 nor 16 is set;
    // the hover flag cleared (the panel keeps the flag the record gave it);
    // the talk table's text of the strref.
    CUIControlLabel(CUIPanel* pPanel, const CUIControlRecord& record);
    ~CUIControlLabel() override;

    // Stores the text; the caller redraws.
    void SetText(const CString& strText) { m_strText = strText; }
    // With flag 1 and a colour other than the font's: the font takes it and
    // the label redraws. Nothing otherwise.
    void SetColor(uint32_t nColor);

    // The redraw protocol; the text wrapped in the label's rectangle on
    // screen, clipped to the clip rectangle and aligned by the flags.
    bool Render(bool bForce) override;
    // The same drawing straight away, clipped to rClip as well.
    bool Render(const CRect& rClip);

    const CString& GetText() const { return m_strText; }
    uint32_t GetColor() const { return m_font.m_rgbColor; }
    uint16_t GetFlags() const { return m_nFlags; }
    void SetFlags(uint16_t nFlags) { m_nFlags = nFlags; }
    uint32_t GetStrref() const { return m_nStrref; }
    // The font's alignments of the flags: 0 left, 1 right, 2 centre; and 0
    // top, 1 bottom, 2 middle.
    int32_t GetHorizontalAlignment() const;
    uint32_t GetVerticalAlignment() const;

private:
    CString m_strText;             // the text shown
    CVidFont m_font;               // the record's font; its colour is the text's
    uint16_t m_nFlags;             // alignment and flag 1 (see above)
    uint32_t m_nStrref = 0xFFFFFFFF;  // the record's strref
};
