#pragma once

// Text tables (resources of type 2da): most rule data of the game. The text:
//
//   line 1    a signature line, skipped unchecked
//   line 2    the default cell
//   line 3    the column names, separated by blanks
//   further   a row name, then that row's values, separated by blanks
//
// Tabs count as blanks. Column and row names are kept upper case and looked
// up exactly; cells keep their case. Every lookup outside the table gives the
// default cell. SONGLIST, EXTSPEED, EXTANIM and the two splash sequences are
// also copied into the database as tables of their own, so that menu
// scripts can query them.

#include <atomic>
#include <cstdint>
#include <memory>

#include "foundation/CString.h"
#include "foundation/Geometry.h"
#include "resource/Res.h"

class C2DArray {
public:
    C2DArray() = default;
    // A table that lives inside one function, read and dropped there: no
    // kept reading can come from it, so its loads and its end leave the
    // content count (GetContentGeneration) alone. Readings kept from the
    // game's own tables then stay good while creatures are built, each of
    // which reads such a table.
    struct CScratch {};
    explicit C2DArray(CScratch) : m_bScratch(true) {}
    C2DArray(const C2DArray&) = delete;
    C2DArray& operator=(const C2DArray&) = delete;

    // Links the table's resource: the same name does nothing, an empty name
    // unlinks, an unknown name unlinks.
    void SetResRef(const CResRef& resRef) { m_res.SetResRef(resRef); }

    // The common loader. A column line of n names gives n + 1 columns, the
    // last one unnamed. Lines that begin with a blank are neither counted nor
    // filled; words beyond the columns are ignored. A missing resource leaves
    // the table empty (the default cell keeps its value).
    void Load(const CResRef& resRef);

    // The loader of tables whose first column lists several names: exactly
    // one column per name; every line of the text is a row (empty ones
    // included); cell 0 holds the whole rest of the row line, cell n its
    // word n + 1. Never copied to the database.
    void LoadRowLines(const CResRef& resRef);

    // Loads the table and copies it into the database as a table of the
    // resource's name. A name or a column name that is not a plain SQL
    // name (letters, digits and '_', not first a digit) is not copied, with
    // a log line: the name comes from outside and never becomes SQL text.
    void ExportToDatabase(const CResRef& resRef);

    // The cell of the first column and the first row with those names
    // (upper-cased first), else the default.
    CString GetAt(const CString& strColumn, const CString& strRow) const;
    // The cell at (column x, row y), else the default.
    CString GetAt(CPoint pt) const;
    // The same cell as the table holds it, valid while the table is
    // neither loaded again nor destroyed: a copy shares the text through a
    // count that every copy and release changes atomically, and readers
    // that only look at the text pay that twice per cell.
    const CString& CellAt(CPoint pt) const;
    // The cell GetAt finds by names, as the table holds it (as CellAt).
    const CString& CellAt(const CString& strColumn, const CString& strRow) const;
    const CString& CellAt(const CString& strColumn, const char* pszRow) const;
    // The same cell read as a decimal number, as atol reads it.
    int32_t GetAtInt(CPoint pt) const;
    // A cell that is a short plain number (an optional minus, up to nine
    // digits, nothing else), read as atol and strtol would; false for any
    // other cell. Nearly every cell is one, and the rules read cells on
    // every query, without the library's locale and overflow work.
    static bool ReadPlainNumber(const char* psz, int32_t& nValue)
    {
        const bool bNegative = psz[0] == '-';
        const char* pDigits = psz + (bNegative ? 1 : 0);
        int32_t nPlain = 0;
        int nDigits = 0;
        for (; nDigits < 9 && pDigits[nDigits] >= '0' && pDigits[nDigits] <= '9'; nDigits++)
            nPlain = nPlain * 10 + (pDigits[nDigits] - '0');
        if (nDigits == 0 || pDigits[nDigits] != '\0')
            return false;
        nValue = bNegative ? -nPlain : nPlain;
        return true;
    }
    // As the table holds it: a comparison with it then costs no count change.
    const CString& GetDefault() const { return m_strDefault; }
    // Whether a row has the name (upper-cased first): a missing row and a
    // row whose cells equal the default read alike through GetAt.
    bool HasRow(const CString& strRow) const;

    // Looks for the upper-cased value: column by column, first the column's
    // name (with bNames), then for column 0 each row's name (with bNames),
    // then each cell of the column. The first hit wins. A name hit leaves
    // the other name empty (FindNames) or its number -1 (FindPoint).
    bool FindNames(const CString& strValue, CString& strColumn, CString& strRow, bool bNames) const;
    bool FindPoint(const CString& strValue, CPoint& pt, bool bNames) const;

    int16_t GetWidth() const { return m_nSizeX; }   // columns
    int16_t GetHeight() const { return m_nSizeY; }  // rows

    // ---- Kept readings ----
    // Counts every change of any table's content: each load (whether or
    // not it finds its resource) and each table destroyed, scratch tables
    // left out. A value read from a table stays true while the count stands.
    ~C2DArray()
    {
        if (!m_bScratch)
            NoteContentChange();
    }
    static uint64_t GetContentGeneration() { return s_nContentGeneration.load(std::memory_order_relaxed); }

private:
    // The resource's text with tabs made blanks and its first three lines
    // split off; false when there is no resource or no data.
    bool ReadText(const CResRef& resRef, CString& strColumns, CString& strRows);
    void Clear();
    void Allocate(int nColumns, int nRows);
    void CopyToDatabase(const char* pszTable) const;
    bool Find(const CString& strValue, bool bNames, int& x, int& y) const;
    CString& Cell(int x, int y) const { return m_pCells[size_t(y) * size_t(m_nSizeX) + size_t(x)]; }

    CResHelper<RES_TYPE_2DA> m_res;            // the table's resource
    std::unique_ptr<CString[]> m_pColumnNames; // upper case; the last one of Load is empty
    std::unique_ptr<CString[]> m_pRowNames;    // upper case
    std::unique_ptr<CString[]> m_pCells;       // row after row: cell (x, y) is y * columns + x
    CString m_strDefault;                      // given for every lookup outside the table
    int16_t m_nSizeX = 0;                      // number of columns
    int16_t m_nSizeY = 0;                      // number of rows
    bool m_bScratch = false;                   // see CScratch

    static void NoteContentChange() { s_nContentGeneration.fetch_add(1, std::memory_order_relaxed); }
    static inline std::atomic<uint64_t> s_nContentGeneration{0};  // see GetContentGeneration
};
