#include "resource/2DArray.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "foundation/TextHelpers.h"
#include "libsql/sql.h"
#include "resource/ResourceSql.h"

namespace {

// The counts are 16-bit; a text with more lines or names than that keeps the
// first ones.
constexpr int MAX_COUNT = INT16_MAX;

// The tables that menu scripts read through the database.
const char* const s_apszExported[] = {"SONGLIST", "EXTSPEED", "EXTANIM", "SplashSc", "SPLASHSC2"};

// Splits like strtok: runs of separators count as one, no empty words.
std::vector<CString> SplitWords(const CString& str, const char* pszSeparators)
{
    std::vector<CString> words;
    const char* p = str;
    const char* pEnd = p + str.GetLength();
    while (p < pEnd) {
        size_t nSkip = strspn(p, pszSeparators);
        p += nSkip;
        size_t nWord = strcspn(p, pszSeparators);
        if (nWord == 0)
            break;
        words.emplace_back(p, int(nWord));
        p += nWord;
    }
    return words;
}

CString Upper(CString str)
{
    str.MakeUpper();
    return str;
}

// The index of the name among names stored upper case, nCount when none.
// A name asked for as it is stored (the usual case) is found without an
// upper-cased copy: an exact match is also a match after upper-casing.
int FindName(const CString* pNames, int nCount, const CString& str)
{
    for (int n = 0; n < nCount; ++n)
        if (pNames[n] == str)
            return n;
    const CString strUpper = Upper(str);
    int n = 0;
    while (n < nCount && pNames[n] != strUpper)
        ++n;
    return n;
}

// FindName for a name given as plain text: the usual exact match costs no
// string of its own.
int FindNameText(const CString* pNames, int nCount, const char* pszName)
{
    for (int n = 0; n < nCount; ++n)
        if (pNames[n] == pszName)
            return n;
    return FindName(pNames, nCount, CString(pszName));
}

CString Trimmed(CString str)
{
    str.TrimLeft();
    str.TrimRight();
    return str;
}

// A name the SQL tokenizer reads as one word: a letter or underscore, then
// letters, digits and underscores. Anything else must not reach statement text.
bool IsIdentifier(const CString& str)
{
    const char* p = str;
    if (!(isalpha(static_cast<unsigned char>(*p)) || *p == '_'))
        return false;
    for (; *p != '\0'; ++p)
        if (!(isalnum(static_cast<unsigned char>(*p)) || *p == '_'))
            return false;
    return true;
}

// Runs a statement with up to SQL_MAX_PARAMS text arguments; the engine reads
// as many as the statement has parameters and ignores the rest.
template <size_t... I>
int32_t ExecTexts(const char* pszText, const char* const* apsz, std::index_sequence<I...>)
{
    return ResExec(pszText, apsz[I]...);
}

} // namespace

void C2DArray::Clear()
{
    // Every load starts here.
    if (!m_bScratch)
        NoteContentChange();
    m_pColumnNames.reset();
    m_pRowNames.reset();
    m_pCells.reset();
    m_nSizeX = 0;
    m_nSizeY = 0;
}

void C2DArray::Allocate(int nColumns, int nRows)
{
    m_nSizeX = int16_t(nColumns);
    m_nSizeY = int16_t(nRows);
    m_pColumnNames = std::make_unique<CString[]>(size_t(nColumns));
    m_pRowNames = std::make_unique<CString[]>(size_t(nRows));
    m_pCells = std::make_unique<CString[]>(size_t(nColumns) * size_t(nRows));
}

bool C2DArray::ReadText(const CResRef& resRef, CString& strColumns, CString& strRows)
{
    Clear();
    SetResRef(resRef);
    const auto* pData = static_cast<const char*>(m_res.Demand());
    if (pData == nullptr)
        return false;
    uint32_t nLength = m_res.m_pRes->GetSize();
    CString strText(pData, int(nLength));
    DescrambleText(strText.GetBuffer(int(nLength)), nLength);
    strText.ReleaseBuffer(int(nLength));
    strText.Replace('\t', ' ');

    CString strRest = TextAfterChar(strText, '\n');
    m_strDefault = Trimmed(TextBeforeChar(strRest, '\n'));
    strRest = TextAfterChar(strRest, '\n');
    strColumns = Trimmed(TextBeforeChar(strRest, '\n'));
    strRows = TextAfterChar(strRest, '\n');
    return true;
}

void C2DArray::Load(const CResRef& resRef)
{
    CString strColumns;
    CString strRows;
    if (!ReadText(resRef, strColumns, strRows))
        return;

    std::vector<CString> names = SplitWords(strColumns, " \n");
    std::vector<CString> lines;
    for (CString& strLine : SplitWords(strRows, "\n\r"))
        if (strLine.GetAt(0) != ' ' && int(lines.size()) < MAX_COUNT)
            lines.push_back(std::move(strLine));
    const int nColumns = std::min(int(names.size()) + 1, MAX_COUNT);
    Allocate(nColumns, int(lines.size()));
    for (int x = 0; x + 1 < nColumns; ++x)
        m_pColumnNames[x] = Upper(names[size_t(x)]);

    for (int y = 0; y < m_nSizeY; ++y) {
        std::vector<CString> words = SplitWords(lines[size_t(y)], " \n");
        if (words.empty())
            continue;
        m_pRowNames[y] = Upper(words[0]);
        for (int x = 0; x < nColumns && size_t(x) + 1 < words.size(); ++x)
            Cell(x, y) = words[size_t(x) + 1];
    }

    for (const char* pszTable : s_apszExported)
        if (resRef == pszTable)
            CopyToDatabase(pszTable);
}

void C2DArray::ExportToDatabase(const CResRef& resRef)
{
    Load(resRef);
    const CString strName = resRef.GetResRefStr();
    if (!IsIdentifier(strName)) {
        ResourceLog("%s: not a plain table name; not copied to the database\n", static_cast<const char*>(strName));
        return;
    }
    CopyToDatabase(strName);
}

void C2DArray::LoadRowLines(const CResRef& resRef)
{
    CString strColumns;
    CString strRows;
    if (!ReadText(resRef, strColumns, strRows))
        return;

    std::vector<CString> names;
    for (CString strLeft = strColumns; !strLeft.IsEmpty() && int(names.size()) < MAX_COUNT;
         strLeft = Trimmed(TextAfterChar(strLeft, ' ')))
        names.push_back(Upper(TextBeforeChar(strLeft, ' ')));
    int nRows = 0;
    for (CString strLeft = strRows; !strLeft.IsEmpty() && nRows < MAX_COUNT; strLeft = TextAfterChar(strLeft, '\n'))
        ++nRows;
    Allocate(int(names.size()), nRows);
    for (int x = 0; x < m_nSizeX; ++x)
        m_pColumnNames[x] = names[size_t(x)];

    CString strLeft = strRows;
    for (int y = 0; y < m_nSizeY; ++y) {
        CString strLine = TextBeforeChar(strLeft, '\n');
        strLeft = TextAfterChar(strLeft, '\n');
        strLine.TrimRight();  // a carriage return is white space here
        m_pRowNames[y] = Upper(TextBeforeChar(strLine, ' '));
        CString strValues = Trimmed(TextAfterChar(strLine, ' '));
        for (int x = 0; !strValues.IsEmpty() && x < m_nSizeX; ++x) {
            if (x == 0)
                Cell(x, y) = strValues;
            else
                Cell(x, y) = TextBeforeChar(strValues, ' ');
            strValues = Trimmed(TextAfterChar(strValues, ' '));
        }
    }
}

// The table is made with a row column and one string column per name (the
// unnamed last column reads as an integer column named string, as it always
// has), then filled one row at a time. Cells travel as bound parameters and
// never become statement text; a column name that is not a plain identifier
// stops the copy.
void C2DArray::CopyToDatabase(const char* pszTable) const
{
    if (1 + m_nSizeX > SQL_MAX_PARAMS) {
        ResourceLog("%s: %d columns are more than a database table holds; not copied\n", pszTable, m_nSizeX);
        return;
    }
    CString strCreate;
    CString strInsert;
    strCreate.Format("CREATE TABLE %s ( row string ", pszTable);
    strInsert.Format("INSERT INTO %s VALUES( $1", pszTable);
    for (int x = 0; x < m_nSizeX; ++x) {
        const CString& strName = m_pColumnNames[x];
        if (!strName.IsEmpty() && !IsIdentifier(strName)) {
            ResourceLog("%s: column name \"%s\" is not a plain name; not copied\n", pszTable,
                        static_cast<const char*>(strName));
            return;
        }
        strCreate += ", " + strName + " string";
        CString strParam;
        strParam.Format(", $%d", x + 2);
        strInsert += strParam;
    }
    strCreate += " );";
    strInsert += " );";
    if (g_pDatabase == nullptr || sql_exec(g_pDatabase, strCreate) == 0)
        return;

    const char* apszValues[SQL_MAX_PARAMS] = {};
    for (int y = 0; y < m_nSizeY; ++y) {
        apszValues[0] = m_pRowNames[y];
        for (int x = 0; x < m_nSizeX; ++x)
            apszValues[x + 1] = Cell(x, y);
        ExecTexts(strInsert, apszValues, std::make_index_sequence<SQL_MAX_PARAMS>());
    }
}

CString C2DArray::GetAt(const CString& strColumn, const CString& strRow) const
{
    return CellAt(strColumn, strRow);
}

const CString& C2DArray::CellAt(const CString& strColumn, const CString& strRow) const
{
    return CellAt(CPoint(FindName(m_pColumnNames.get(), m_nSizeX, strColumn), FindName(m_pRowNames.get(), m_nSizeY, strRow)));
}

const CString& C2DArray::CellAt(const CString& strColumn, const char* pszRow) const
{
    return CellAt(CPoint(FindName(m_pColumnNames.get(), m_nSizeX, strColumn), FindNameText(m_pRowNames.get(), m_nSizeY, pszRow)));
}

bool C2DArray::HasRow(const CString& strRow) const
{
    return FindName(m_pRowNames.get(), m_nSizeY, strRow) < m_nSizeY;
}

CString C2DArray::GetAt(CPoint pt) const
{
    return CellAt(pt);
}

const CString& C2DArray::CellAt(CPoint pt) const
{
    if (pt.x < 0 || pt.y < 0 || pt.x >= m_nSizeX || pt.y >= m_nSizeY)
        return m_strDefault;
    return Cell(pt.x, pt.y);
}

int32_t C2DArray::GetAtInt(CPoint pt) const
{
    // Read in place: the rules read numbers on every rebuild of every
    // creature, and a copy of the cell changes its shared count twice.
    // Anything but a short plain number goes to atol.
    const char* psz = CellAt(pt);
    int32_t nValue;
    if (ReadPlainNumber(psz, nValue))
        return nValue;
    return int32_t(atol(psz));
}

bool C2DArray::Find(const CString& strValue, bool bNames, int& x, int& y) const
{
    const CString strWanted = Upper(strValue);
    for (x = 0; x < m_nSizeX; ++x) {
        if (bNames && m_pColumnNames[x] == strWanted) {
            y = -1;
            return true;
        }
        for (y = 0; y < m_nSizeY; ++y) {
            if (bNames && x == 0 && m_pRowNames[y] == strWanted) {
                x = -1;
                return true;
            }
            if (Cell(x, y) == strWanted)
                return true;
        }
    }
    return false;
}

bool C2DArray::FindNames(const CString& strValue, CString& strColumn, CString& strRow, bool bNames) const
{
    int x = 0;
    int y = 0;
    if (!Find(strValue, bNames, x, y))
        return false;
    strColumn = x >= 0 ? m_pColumnNames[x] : CString();
    strRow = y >= 0 ? m_pRowNames[y] : CString();
    return true;
}

bool C2DArray::FindPoint(const CString& strValue, CPoint& pt, bool bNames) const
{
    int x = 0;
    int y = 0;
    if (!Find(strValue, bNames, x, y))
        return false;
    pt = CPoint(x, y);
    return true;
}
