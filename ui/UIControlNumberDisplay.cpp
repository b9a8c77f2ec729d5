#include "ui/UIControlNumberDisplay.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "resource/ResRef.h"
#include "video/VidCell.h"
#include "video/VidMode.h"

namespace {
namespace numberdisplay {

constexpr char kPlainFont[] = "NUMBER";
constexpr char kNearFont[] = "NUMBER2";
constexpr char kOverFont[] = "NUMBER3";

// The decimal digits of a number's magnitude (64 bits, so the lowest
// 32-bit number has one too).
std::string Digits(int32_t n)
{
    return std::to_string(std::llabs(int64_t(n)));
}

}  // namespace numberdisplay
}  // namespace

using namespace numberdisplay;

CUIControlButtonWorldP8C54::CUIControlButtonWorldP8C54(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlButton(pPanel, record, 0, 1), m_pDigits(std::make_unique<CVidCell>())
{
}

CUIControlButtonWorldP8C54::~CUIControlButtonWorldP8C54() = default;

void CUIControlButtonWorldP8C54::SetValues(int32_t nValue, int32_t nLimit)
{
    if (nValue == m_nValue && nLimit == m_nLimit)
        return;
    m_nValue = nValue, m_nLimit = nLimit;
    InvalidateRect();
}

void CUIControlButtonWorldP8C54::SetFrameValues(int32_t nValue, int32_t nLimit)
{
    if (nValue == m_nFrameValue && nLimit == m_nFrameLimit)
        return;
    m_nFrameValue = nValue, m_nFrameLimit = nLimit;
    InvalidateRect();
}

const char* CUIControlButtonWorldP8C54::ValueFont(int32_t nValue, int32_t nLimit)
{
    // 80% of the limit in 64 bits: a limit past 26843545 overflows 32.
    if (nLimit == 0 || int64_t(nValue) <= int64_t(nLimit) * 80 / 100)
        return kPlainFont;
    return nValue > nLimit ? kOverFont : kNearFont;
}

uint16_t CUIControlButtonWorldP8C54::BackgroundFrame() const
{
    return m_nFrameLimit != 0 && m_nFrameValue >= m_nFrameLimit ? 1 : 0;
}

void CUIControlButtonWorldP8C54::UseFont(const char* pszFont)
{
    if (m_pszFont == pszFont)
        return;
    m_pszFont = pszFont;
    CResRef name;
    name = pszFont;
    m_pDigits->m_cResCell.SetResRef(name);
}

int32_t CUIControlButtonWorldP8C54::GlyphWidth(uint16_t nSequence)
{
    CSize size;
    return m_pDigits->GetFrameSize(nSequence, 0, size) ? size.cx : 0;
}

int32_t CUIControlButtonWorldP8C54::DrawGlyph(uint16_t nSequence, int32_t x, int32_t y, const CRect& rClip)
{
    m_pDigits->SequenceSet(nSequence);
    m_pDigits->FrameSet(0);
    m_pDigits->Render(x, y, rClip, nullptr, 0, kDrawPlain, -1);
    return GlyphWidth(nSequence);
}

bool CUIControlButtonWorldP8C54::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    const CPoint s = ScreenOrigin();
    CRect r(s.x, s.y, s.x + m_size.cx, s.y + m_size.cy);
    if (!r.IntersectWith(m_rClip) || (g_pVidMode != nullptr && g_pVidMode->SetDrawRect(r) == 0))
        return true;
    if (m_pCell != nullptr) {
        m_pCell->FrameSet(BackgroundFrame());
        CSize frame;
        m_pCell->GetCurrentFrameSize(frame);
        const int32_t x = s.x + std::max(0, (m_size.cx - frame.cx) / 2);
        const int32_t y = s.y + std::max(0, (m_size.cy - frame.cy) / 2);
        m_pCell->Render(x, y, r, nullptr, 0, kDrawPlain, -1);
    }
    UseFont(ValueFont(m_nValue, m_nLimit));
    CSize separator;
    m_pDigits->GetFrameSize(kSeparator, 0, separator);
    int32_t x = s.x + 2;
    for (const char c : Digits(m_nValue))
        x += DrawGlyph(uint16_t(c - '0'), x, s.y + 2, r);
    DrawGlyph(kSeparator, x, s.y + 2, r);

    UseFont(kPlainFont);
    const int32_t xRight = s.x + m_size.cx - 2 - separator.cx;
    const int32_t y = s.y + m_size.cy - 2 - separator.cy;
    x = xRight;
    const std::string limit = Digits(m_nLimit);
    for (auto it = limit.rbegin(); it != limit.rend(); ++it) {
        x -= GlyphWidth(uint16_t(*it - '0'));
        DrawGlyph(uint16_t(*it - '0'), x, y, r);
    }
    DrawGlyph(kSeparator, xRight, y, r);
    return true;
}
