// The text control of the menu walk: every column of every row either sets
// how the text is drawn (by the first four letters of its name) or adds to
// the text; the gathered text is drawn at a change of horizontal alignment
// and at the end.

#include "ui/MenuLayout.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "app/OstrelMesoth.h"
#include "foundation/Geometry.h"
#include "libsql/sql.h"
#include "libsql/sql_text.h"
#include "resource/ResRef.h"
#include "video/BitmapFont.h"
#include "video/DrawLayer.h"
#include "video/VidFont.h"

namespace {

constexpr int32_t kHali = MenuTypeCode("HALI"), kVali = MenuTypeCode("VALI"), kUppe = MenuTypeCode("UPPE"),
                  kCurs = MenuTypeCode("CURS"), kFont = MenuTypeCode("FONT"), kShad = MenuTypeCode("SHAD");
constexpr int32_t kCursorGlyph = '|';

CBitmapFont* StartFont()
{
    return g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetFont().GetBitmapFont() : nullptr;
}

int32_t CharacterCount(const char* pszText)
{
    int32_t n = 0;
    for (const char* p = pszText; *p != '\0'; ++p)
        n += (uint8_t(*p) & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

class CMenuText {
public:
    CMenuText(const CMenuRect& area, const CMenuRect& clip) : m_area(area), m_clip(clip), m_pFont(StartFont()) {}

    void Column(sql_database* db, int32_t c)
    {
        const int32_t nCode = sql_keywordcode(sql_columnname(db, c));
        if (nCode == kHali) {
            if (m_nLength > 0)
                m_nHeight = std::max(m_nHeight, MenuClampInt(int64_t(Draw()) + 2));
            m_nHorizontal = sql_columnasint(db, c);
        } else if (nCode == kVali) {
            m_nVertical = sql_columnasint(db, c);
        } else if (nCode == kUppe) {
            m_bUpper = sql_columnasint(db, c) != 0;
        } else if (nCode == kCurs) {
            m_nCursor = sql_columnasint(db, c);
        } else if (nCode == kFont) {
            // Bound for this control only: the resource manager keeps the
            // font's resource loaded between frames.
            m_pNamedFont = std::make_unique<CVidFont>();
            CResRef resRef;
            resRef = sql_columnastext(db, c);
            m_pNamedFont->SetResRef(resRef);
            m_pFont = m_pNamedFont->GetBitmapFont();
        } else if (nCode != kShad) {
            Append(sql_columntype(db, c) == SQL_TYPE_INT ? MenuFetchString(sql_columnasint(db, c), m_bUpper)
                                                          : sql_columnastext(db, c));
        }
    }

    void Finish(CMenuRect* pBounds)
    {
        if (m_nLength > 0 || m_nCursor != -1)
            m_nHeight = std::max(m_nHeight, Draw());
        if (pBounds != nullptr)
            *pBounds = MenuUnionRect(*pBounds, CMenuRect{m_area.x, m_area.y, m_area.w, m_nHeight});
    }

private:
    void Append(const char* pszText)
    {
        const size_t nRoom = size_t(MENU_TEXT_SIZE - 1 - m_nLength);
        const size_t nCopy = std::min(strlen(pszText), nRoom);  // beyond the buffer: dropped
        memcpy(m_szText + m_nLength, pszText, nCopy);
        m_nLength += int32_t(nCopy);
        m_szText[m_nLength] = '\0';
    }

    // Draws the gathered text and empties it; the bottom of the drawn text
    // relative to the area's top.
    int32_t Draw()
    {
        int32_t nCursor = -1;
        if (m_nCursor != -1 && MenuCursorShown(MenuTicks()))
            nCursor = std::clamp(m_nCursor, 0, CharacterCount(m_szText));  // never past the text's ends
        int32_t nBottom = 0;
        if (m_pFont != nullptr)
            nBottom = m_pFont->DrawText(m_szText, RectFromXYWH(m_area), RectFromXYWH(m_clip), m_nHorizontal,
                                        uint32_t(m_nVertical) & 0xFFFF, 0, nCursor, kCursorGlyph, -1, -1, false);
        m_nLength = 0;
        m_szText[0] = '\0';
        return nBottom;
    }

    CMenuRect m_area;
    CMenuRect m_clip;
    CBitmapFont* m_pFont;         // the font in use; null when none could be had
    std::unique_ptr<CVidFont> m_pNamedFont;  // the font of a FONT column, or null
    int32_t m_nHorizontal = 2;    // 0 left, 1 right, 2 centre
    int32_t m_nVertical = 2;      // 0 top, 1 bottom, 2 centre
    bool m_bUpper = false;        // talk-table texts upper-cased
    int32_t m_nCursor = -1;       // character position of the cursor, -1 none
    int32_t m_nHeight = 0;        // height drawn so far
    int32_t m_nLength = 0;        // bytes gathered
    char m_szText[MENU_TEXT_SIZE] = {};
};

}  // namespace

void MenuLayoutText(sql_database* db, int32_t nStatements, const CMenuRect& area, const CMenuRect& clip,
                    CMenuRect* pBounds)
{
    auto* pList = nStatements != 0 ? static_cast<sql_statement*>(sql_handleget(SQL_HANDLE_STATEMENT, nStatements))
                                   : nullptr;
    DrawBlendFunc(DRAW_BF_ONE, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    CMenuText text(area, clip);
    if (pList != nullptr) {
        for (sql_statement* pAt = sql_runstatementlist(db, pList); pAt != nullptr;
             pAt = sql_runstatementlist(db, pAt)) {
            const int32_t nColumns = sql_columncount(db);
            for (int32_t c = 0; c < nColumns; c++)
                text.Column(db, c);
        }
    }
    text.Finish(pBounds);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
}
