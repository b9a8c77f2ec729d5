#pragma once

// The number display: a button that shows two numbers in digit fonts, a
// value in the top-left corner and its limit in the bottom-right (carried
// weight against the limit). Its background is frame 1 of the button's cell
// while a second pair (the frame value against the frame limit) is over its
// limit, frame 0 otherwise. It takes no clicks.
//
// Fonts: digit cells in which sequence d (0-9) is digit d and sequence 10 a
// separator. The value is drawn in "NUMBER" up to 80% of the limit (and
// always with limit 0), "NUMBER3" above the limit and "NUMBER2" between;
// the limit always in "NUMBER". A negative number shows the digits of its
// magnitude.

#include <cstdint>
#include <memory>

#include "ui/UIControlButton.h"

class CVidCell;

class CUIControlButtonWorldP8C54 : public CUIControlButton {
public:
    static constexpr uint16_t kSeparator = 10;

    CUIControlButtonWorldP8C54(CUIPanel* pPanel, const CUIControlRecord& record);
    ~CUIControlButtonWorldP8C54() override;

    bool Render(bool bForce) override;

    // Each stores the pair and redraws only when a number changed.
    void SetValues(int32_t nValue, int32_t nLimit);
    void SetFrameValues(int32_t nValue, int32_t nLimit);

    int32_t GetValue() const { return m_nValue; }
    int32_t GetLimit() const { return m_nLimit; }
    // The font of the value: "NUMBER", "NUMBER2" or "NUMBER3".
    static const char* ValueFont(int32_t nValue, int32_t nLimit);
    // The background frame, 0 or 1.
    uint16_t BackgroundFrame() const;

private:
    // Draws one digit (or the separator) with the digit cell at (x, y);
    // returns its width.
    int32_t DrawGlyph(uint16_t nSequence, int32_t x, int32_t y, const CRect& rClip);
    int32_t GlyphWidth(uint16_t nSequence);
    void UseFont(const char* pszFont);

    std::unique_ptr<CVidCell> m_pDigits;  // the digit font in use
    const char* m_pszFont = nullptr;      // its name; null before the first draw
    int32_t m_nValue = 0;                 // shown top left
    int32_t m_nLimit = 0;                 // shown bottom right
    int32_t m_nFrameValue = 0;            // against m_nFrameLimit picks the background
    int32_t m_nFrameLimit = 0;            // 0: background frame 0
};
