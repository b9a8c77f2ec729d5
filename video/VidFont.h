#pragma once

// The font every text on the screen is drawn with: a bitmap-font resource
// when one exists, else an animation resource whose sequences are the
// characters (a BAM font; always so for the symbol fonts "STATES2" and
// "INITIALS"). A language may replace every font by one of its own through
// the option section "Fonts", keyed by the language code.
//
// Bitmap fonts take UTF-8 text. BAM fonts take bytes of the system code
// page: byte c is sequence c - 1; with double-byte text on, a lead byte and
// the byte t after it select frame t - 1 of the lead byte's sequence.

#include <cstdint>

#include "foundation/StringDBCS.h"
#include "resource/Res.h"

class CBitmapFont;
class CVidCell;
struct CRect;

class CVidFont : public CTextMeasure {
public:
    CVidFont();
    ~CVidFont() override;
    CVidFont(const CVidFont&) = delete;
    CVidFont& operator=(const CVidFont&) = delete;

    // Chooses the font by name (see above) and its foreground colour.
    void SetResRef(const CResRef& resRef);
    void SetColor(uint32_t rgbColor) { m_rgbColor = rgbColor; }

    int32_t GetStringWidth(const char* pszText, int32_t nWidthLimit);
    int32_t GetStringHeight(const char* pszText, int32_t nWidthLimit);
    int32_t GetLineHeight();
    int32_t GetFontHeight();

    // One line whose line box ends at y (its top is y less the font
    // height), unclipped in width; returns 1.
    int32_t TextOut(const char* pszText, int32_t x, int32_t y, const CRect& rClip);
    // Wrapped text in a rectangle (flags as CBitmapFont::DrawText); returns
    // the used height. Bitmap fonts only.
    int32_t TextOutRect(const char* pszText, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                        const CRect& rClip, int32_t nAlign, uint32_t nFlags, bool bShadow);
    // The text of an edit field, with a blinking cursor ('|') before layout
    // entry nCursor + 1 and the entries nSelStart..nSelEnd selected.
    int32_t TextOutEdit(const char* pszText, int32_t x, int32_t y, int32_t nWidth, int32_t nHeight,
                        const CRect& rClip, int32_t nAlign, uint32_t nFlags, int32_t nCursor, int32_t nSelStart,
                        int32_t nSelEnd);

    // Sets the draw colour to the channel-wise product of the two colours,
    // opaque, and returns the previous draw colour.
    static uint32_t MixColors(uint32_t rgbColor, uint32_t rgbMultiply);
    // The product itself.
    static uint32_t MultiplyColors(uint32_t rgbColor, uint32_t rgbMultiply);

    int32_t BamStringWidth(const char* pszText);
    void BamTextOut(const char* pszText, int32_t x, int32_t y, const CRect& rClip);

    // The bitmap font in use; null for a BAM font or when there is none.
    CBitmapFont* GetBitmapFont() const;

    // ---- The line breaker's view ----
    bool Demand() override;
    int GetStringWidth(const CString& text, int nLayoutWidth) override
    {
        return GetStringWidth(static_cast<const char*>(text), nLayoutWidth);
    }

    CResHelper<RES_TYPE_FNT> m_cResFont;  // link to the font resource
    CVidCell* m_pBamCell = nullptr;       // owned; the BAM font's cell, null for a bitmap font
    uint32_t m_rgbColor = 0;              // foreground colour, 0 until a font is chosen
    uint32_t m_rgbMultiply = 0xFFFFFFFF;  // multiplied with the foreground when drawing

private:
    // The linked resource's font, whether or not a BAM cell is in use.
    CBitmapFont* GetLinkedFont() const;
    // Steps the BAM cell to the character at p; returns the bytes it took.
    int32_t SelectBamCharacter(const uint8_t* p);
    int32_t BamFrameHeight(uint16_t nSequence);
    void SetTextBlending();
};
