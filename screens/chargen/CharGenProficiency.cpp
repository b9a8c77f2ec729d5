// The proficiency lines that the generation summary and the record sheet
// share.

#include "app/OstrelMesoth.h"
#include "screens/chargen/ScreenCharGen.h"
#include "ui/UIControlTextDisplay.h"

void CScreenCharGen::AppendProficiencyLine(CUIControlTextDisplay* pText, int32_t nStars, uint32_t nNameStrref)
{
    if (pText == nullptr || nStars <= 0 || nStars >= 20 || g_pOstrelMesoth == nullptr)
        return;
    CString strName;
    g_pOstrelMesoth->FetchString(strName, nNameStrref);
    const CString strStars(std::string(size_t(nStars), '+').c_str());
    CString strLine;
    strLine.Format("%s %s", static_cast<const char*>(strName), static_cast<const char*>(strStars));
    TextDisplayAppend(pText, strLine, -1, false);
}
