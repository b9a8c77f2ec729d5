#include "area/FloatingText.h"

#include <vector>

#include "area/GameArea.h"
#include "area/Vistaron.h"
#include "game/ObjectTable.h"
#include "video/VidFont.h"

void AreaObject_RemoveFromArea(CGameObject* pObject)
{
    if (pObject != nullptr)
        pObject->RemoveAndDelete();
}

namespace {

// A line is never wrapped: as wide as the widest text a line draws.
constexpr int32_t kUnwrapped = 4096;

int32_t CountLines(const CString& strText)
{
    int32_t nLines = 1;
    for (int n = strText.Find('\n'); n >= 0; n = strText.Find('\n', n + 1))
        nLines++;
    return nLines;
}

std::vector<CString> SplitLines(const CString& strText)
{
    std::vector<CString> lines;
    int nStart = 0;
    for (int n = strText.Find('\n'); n >= 0; n = strText.Find('\n', nStart)) {
        lines.push_back(strText.Mid(nStart, n - nStart));
        nStart = n + 1;
    }
    lines.push_back(strText.Mid(nStart));
    return lines;
}

}  // namespace

CGameFloatingText::CGameFloatingText(CGameArea* pArea, const CPoint& pt, int32_t nHeight, int32_t nTime,
                                     int32_t nSecondTime, const CString& strText, uint8_t bTimeAsGiven)
{
    m_nObjectType = kTypeNone;  // nobody's target: scripts never pick it
    SetText(pt, nHeight, nTime, nSecondTime, strText, bTimeAsGiven);
    int32_t nId;
    if (CObjectTable::Add(nId, this) != 0)
        return;
    AddToArea(pArea, pt, nHeight, kListType);
}

void CGameFloatingText::SetText(const CPoint& pt, int32_t nHeight, int32_t nTime, int32_t nSecondTime,
                                const CString& strText, uint8_t bTimeAsGiven)
{
    // A text that moves stays in its list: only its point changes.
    SetPosition(pt);
    m_strText = strText;
    m_nHeight = nHeight;
    // Longer texts stay longer: one time per line and one more.
    m_nTime = bTimeAsGiven != 0 ? nTime : (CountLines(strText) + 1) * nTime;
    m_nSecondTime = nSecondTime;
}

CGameFloatingText::~CGameFloatingText() = default;

void CGameFloatingText::AIUpdate()
{
    if (--m_nTime > 0)
        return;
    AreaObject_RemoveFromArea(this);
}

bool CGameFloatingText::PassTime(uint32_t nTicks)
{
    (void)nTicks;
    AreaObject_RemoveFromArea(this);
    return false;
}

void CGameFloatingText::Render(CGameArea* pArea, CVistaron* pView)
{
    (void)pArea;
    if (pView == nullptr)
        return;
    if (m_pFont == nullptr) {
        m_pFont = std::make_unique<CVidFont>();
        CResRef font;
        font = "FLOATTXT";
        m_pFont->SetResRef(font);
        m_pFont->SetColor(kColour);
    }
    int32_t xView = 0, yView = 0;
    pView->GetViewPosition(xView, yView);
    const CRect& rClip = pView->GetZoomedRect();
    const std::vector<CString> lines = SplitLines(m_strText);
    const int32_t nLineHeight = m_pFont->GetLineHeight();
    const int32_t x = GetPosition().x - xView + rClip.left;
    // Lines go up from the last one: a longer text grows upward.
    int32_t y = GetPosition().y - m_nHeight - yView + rClip.top - nLineHeight * int32_t(lines.size() - 1);
    for (const CString& line : lines) {
        const int32_t nWidth = m_pFont->GetStringWidth(static_cast<const char*>(line), kUnwrapped);
        m_pFont->TextOut(static_cast<const char*>(line), x - nWidth / 2, y, rClip);
        y += nLineHeight;
    }
}
