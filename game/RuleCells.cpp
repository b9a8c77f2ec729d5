#include "game/RuleCells.h"

#include <vector>

#include "app/OstrelMesoth.h"
#include "game/GameServices.h"
#include "game/VisGame.h"

namespace rule_cells {

namespace {

CString DecimalText(int32_t n)
{
    char sz[12];
    char* p = sz + sizeof sz;
    *--p = 0;
    uint32_t u = n < 0 ? 0u - uint32_t(n) : uint32_t(n);
    do {
        *--p = char('0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0)
        *--p = '-';
    return CString(p);
}

}  // namespace

const CString& DecimalKey(int32_t n, CString& strOther)
{
    // Levels and scores become keys on every rule query: those below 256
    // are made once and shared, the rest written without printf.
    static const std::vector<CString> s_smallDecimals = [] {
        std::vector<CString> keys;
        for (int32_t k = 0; k < 256; k++)
            keys.push_back(DecimalText(k));
        return keys;
    }();
    if (n >= 0 && n < int32_t(s_smallDecimals.size()))
        return s_smallDecimals[size_t(n)];
    strOther = DecimalText(n);
    return strOther;
}

CString Decimal(int32_t n)
{
    CString strOther;
    return DecimalKey(n, strOther);
}

int32_t ScanOrZero(const CString& strCell)
{
    int32_t n = 0;
    CGameRules::Scan(strCell, n);
    return n;
}

CResRef AsResRef(const CString& strCell)
{
    CResRef resRef;
    resRef = strCell;
    return resRef;
}

CString FetchText(int32_t nStrref)
{
    return ::FetchText(uint32_t(nStrref));
}

void SetToken(const char* pszName, const CString& strValue)
{
    if (g_pOstrelMesoth != nullptr)
        g_pOstrelMesoth->GetTlkTable().SetToken(pszName, strValue);
}

bool ExpansionRules()
{
    CVisGame* pGame = g_pOstrelMesoth != nullptr ? g_pOstrelMesoth->GetObjectGame() : nullptr;
    return pGame != nullptr && pGame->GetExpansionRules() != 0;
}

}  // namespace rule_cells
