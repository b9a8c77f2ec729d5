#include "ui/UIControlLabel.h"

#include "app/OstrelMesoth.h"
#include "resource/ResRef.h"
#include "ui/UIPanel.h"

namespace {

void Put16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v), p[1] = uint8_t(v >> 8);
}

void Put32(uint8_t* p, uint32_t v)
{
    Put16(p, uint16_t(v)), Put16(p + 2, uint16_t(v >> 16));
}

uint16_t RecordFlags(uint16_t nFlags)
{
    nFlags |= CUIControlLabel::kFlagRecord;
    if ((nFlags & (CUIControlLabel::kFlagLeft | CUIControlLabel::kFlagRight)) == 0)
        nFlags |= CUIControlLabel::kFlagCentre;
    return nFlags;
}

}  // namespace

CUIControlRecord CUIControlLabel::CRecordBytes::Get() const
{
    return CUIControlRecord{m_abData, kRecordSize};
}

CUIControlLabel::CRecordBytes CUIControlLabel::MakeRecord(uint32_t nId, const CPoint& ptPosition, const CSize& size,
                                                          uint32_t nStrref, const CResRef& font, uint16_t nFlags,
                                                          uint32_t nColor)
{
    CRecordBytes r;
    uint8_t* p = r.m_abData;
    Put32(p, nId);
    Put16(p + 4, uint16_t(ptPosition.x));
    Put16(p + 6, uint16_t(ptPosition.y));
    Put16(p + 8, uint16_t(size.cx));
    Put16(p + 10, uint16_t(size.cy));
    p[12] = kTypeLabel;
    Put32(p + 14, nStrref);
    const char* pszFont = font.GetResRefStr();
    for (int i = 0; i < 8 && pszFont[i] != '\0'; ++i)
        p[18 + i] = uint8_t(pszFont[i]);
    Put32(p + 26, nColor);
    Put16(p + 34, nFlags);
    return r;
}

CUIControlLabel::CUIControlLabel(CUIPanel* pPanel, uint32_t nId, uint16_t nFlags)
    : CUIControlBase(pPanel, nId), m_nFlags(nFlags)
{
    m_nType = kTypeLabel;
}

CUIControlLabel::CUIControlLabel(CUIPanel* pPanel, const CUIControlRecord& record)
    : CUIControlBase(pPanel, record, 1), m_nFlags(RecordFlags(record.U16(34))), m_nStrref(record.U32(14))
{
    m_font.SetResRef(record.ResRefAt(18));
    if ((m_nFlags & kFlagColorChangeable) != 0)
        m_font.SetColor(record.U32(26));
    // A label has no tooltip; the panel's flag stays as the record set it.
    m_bHoverToolTip = 0;
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->FetchString(m_strText, m_nStrref);
}

CUIControlLabel::~CUIControlLabel() = default;

void CUIControlLabel::SetColor(uint32_t nColor)
{
    if ((m_nFlags & kFlagColorChangeable) == 0 || nColor == m_font.m_rgbColor)
        return;
    m_font.SetColor(nColor);
    InvalidateRect(nullptr);
}

int32_t CUIControlLabel::GetHorizontalAlignment() const
{
    if ((m_nFlags & kFlagCentre) != 0)
        return 2;
    if ((m_nFlags & kFlagRight) != 0)
        return 1;
    if ((m_nFlags & kFlagLeft) != 0)
        return 0;
    return 2;
}

uint32_t CUIControlLabel::GetVerticalAlignment() const
{
    if ((m_nFlags & kFlagBottom) != 0)
        return 1;
    if ((m_nFlags & kFlagTop) != 0)
        return 0;
    return 2;
}

bool CUIControlLabel::Render(bool bForce)
{
    if (!CUIControlBase::Render(bForce))
        return false;
    return Render(m_rClip);
}

bool CUIControlLabel::Render(const CRect& rClip)
{
    const CRect rScreen = GetScreenRect();
    CRect r = rScreen;
    r.IntersectWith(rClip);
    m_font.TextOutRect(static_cast<const char*>(m_strText), rScreen.left, rScreen.top, m_size.cx, m_size.cy, r,
                       GetHorizontalAlignment(), GetVerticalAlignment(), false);
    return true;
}
