// The menu layout and drawing walk. Each frame MenuDraw walks a menu's
// control tree from its root: a parent's children query stays open while
// the children act, so statements read the columns of the statements around
// them by name (".viewport", ".panx"), and each control acts once per row of
// its own statement list by its type code (the first four letters of its
// type name).

#include "ui/MenuLayout.h"
#include "ui/MenuRows.h"

#include <algorithm>
#include <cstring>

#include <SDL.h>

#include "app/OstrelMesoth.h"
#include "foundation/Geometry.h"
#include "libsql/sql.h"
#include "libsql/sql_text.h"
#include "ui/Menu.h"
#include "ui/UIManager.h"
#include "video/DrawLayer.h"

namespace {

constexpr int32_t kEmbe = MenuTypeCode("EMBE"), kInse = MenuTypeCode("INSE"), kEnab = MenuTypeCode("ENAB"),
                  kButt = MenuTypeCode("BUTT"), kSlid = MenuTypeCode("SLID"), kEdit = MenuTypeCode("EDIT"),
                  kGrou = MenuTypeCode("GROU"), kIf = MenuTypeCode("IF"), kWind = MenuTypeCode("WIND"),
                  kStac = MenuTypeCode("STAC"), kView = MenuTypeCode("VIEW"), kPan = MenuTypeCode("PAN"),
                  kColo = MenuTypeCode("COLO"), kFill = MenuTypeCode("FILL"), kMosa = MenuTypeCode("MOSA"),
                  kBam = MenuTypeCode("BAM"), kBamc = MenuTypeCode("BAMC"), kBmp = MenuTypeCode("BMP"),
                  kText = MenuTypeCode("TEXT"), kMovi = MenuTypeCode("MOVI");

const char kChildrenQuery[] = "SELECT id, controlTypes.id[type]^name, depth, stmt, @3 FROM controls SEARCH parent ?1 SORT 3;";

int32_t g_nPathDepth = 0;  // controls on the current walk's path

// One child row of the children query, read before the child acts.
struct CChild {
    int32_t nId;          // control id
    int32_t nCode;        // type code
    int32_t nDepth;       // place among its siblings
    int32_t nStatements;  // statement-list handle, 0 for none
    int32_t nRowIndex;    // @3 when the row was read
};

// The walk step a child acts in.
struct CStep {
    sql_database* db;
    int32_t nParentInstance; // the parent's instance
    int32_t nInstance;       // the child's instance
    int32_t nOwner;          // template instance whose body is laid out, -1 elsewhere
    CMenuRect area;          // where the children are placed
    CMenuRect clip;          // what may be drawn on
    CMenuRect* pBounds;      // caller's accumulator, or null
};

template <class... A>
bool StartQuery(sql_database* db, const char* pszText, A... args)
{
    return MenuStartQuery(db, pszText, args...);
}

template <class F>
void ForEachRow(sql_database* db, int32_t nStatements, F&& f)
{
    MenuForEachRow(db, nStatements, static_cast<F&&>(f));
}

int32_t ColumnInt(sql_database* db, int32_t nColumn)
{
    return nColumn < sql_columncount(db) ? sql_columnasint(db, nColumn) : 0;
}

const char* ColumnText(sql_database* db, int32_t nColumn)
{
    return nColumn < sql_columncount(db) ? sql_columnastext(db, nColumn) : "";
}

void Children(const CStep& s, const CChild& c)
{
    MenuLayoutControls(s.db, c.nId, s.nInstance, s.nOwner, s.area, s.clip, s.pBounds);
}

void LayoutWindow(const CStep& s, const CChild& c)
{
    ForEachRow(s.db, c.nStatements, [&](int32_t nRow) {
        sql_database* db = s.db;
        const int32_t nColumns = sql_columncount(db);
        if (nColumns < 2)
            return;
        const int64_t w = nColumns >= 3 ? sql_columnasint(db, 2) : 0;
        const int64_t h = nColumns >= 4 ? sql_columnasint(db, 3) : 0;
        const CMenuRect area =
            MenuWindowRect(s.area, sql_columnasint(db, 0), sql_columnasint(db, 1), nColumns, w, h);
        const CMenuRect visible = MenuIntersectRect(area, s.clip);
        if (MenuRectEmpty(visible) && s.pBounds == nullptr)
            return;  // still counted: the next row's index is one more
        MenuSetRowIndex(db, nRow);
        CMenuRect own;
        MenuLayoutControls(db, c.nId, s.nInstance, s.nOwner, area, visible, s.pBounds != nullptr ? &own : nullptr);
        if (s.pBounds != nullptr)
            *s.pBounds = MenuUnionRect(*s.pBounds, own);
    });
    sql_bindint(s.db, -3, c.nRowIndex);
}

void AddToBounds(const CStep& s, const CMenuRect& r)
{
    if (s.pBounds != nullptr)
        *s.pBounds = MenuUnionRect(*s.pBounds, r);
}

// Occurrences of one stack under one parent instance are placed one under
// the other; the frame's rows are dropped at the start of every draw.
void LayoutStack(const CStep& s, const CChild& c)
{
    CMenuRect start = s.area;
    int32_t nPrevious = -1;
    if (StartQuery(s.db, "SELECT y+h, index FROM stacks SEARCH control ?1 WHERE parent == ?2 SORT -2;", c.nId,
                   s.nParentInstance) &&
        sql_query(s.db, nullptr) != 0) {
        start.y = sql_columnasint(s.db, 0);
        nPrevious = sql_columnasint(s.db, 1);
        sql_endquery(s.db);
    }
    CMenuRect own;
    MenuLayoutControls(s.db, c.nId, s.nInstance, s.nOwner, start, s.clip, &own);
    // An occurrence that drew nothing holds no room: the next one starts
    // where this one began, not at the top of the screen.
    const bool bEmpty = MenuRectEmpty(own);
    if (StartQuery(s.db, "INSERT INTO stacks( control,index, parent, y,h ) VALUES(?1,?2,?3,?4,?5);", c.nId,
                   nPrevious + 1, s.nParentInstance, bEmpty ? start.y : own.y, bEmpty ? 0 : own.h)) {
        while (sql_query(s.db, nullptr) != 0) {
        }
    }
    AddToBounds(s, own);
}

void LayoutView(const CStep& s, const CChild& c)
{
    ForEachRow(s.db, c.nStatements, [&](int32_t) {
        MenuSetScissor(&s.clip);
        CMenuRect own;
        MenuLayoutControls(s.db, c.nId, s.nInstance, s.nOwner, s.area, s.clip, &own);
        MenuSetScissor(nullptr);
        AddToBounds(s, s.area);
    });
}

void StepToEnd(sql_database* db)
{
    MenuStepToEnd(db);
}

// Moves content taller than its area back toward the area by halves: top
// first, then bottom. True when it moved.
bool SpringBack(CMenuRect& content, const CMenuRect& area)
{
    bool bMoved = false;
    if (content.y > area.y) {
        const int64_t nHalf = (int64_t(content.y) - area.y) / 2;
        content.y = nHalf == 0 ? area.y : MenuClampInt(content.y - nHalf);
        bMoved = true;
    }
    const int64_t nBottom = int64_t(content.y) + content.h, nAreaBottom = int64_t(area.y) + area.h;
    if (nBottom < nAreaBottom) {
        const int64_t nHalf = (nAreaBottom - nBottom) / 2;
        content.y = MenuClampInt(nHalf == 0 ? nAreaBottom - content.h : content.y + nHalf);
        bMoved = true;
    }
    return bMoved;
}

void LayoutPan(const CStep& s, const CChild& c)
{
    sql_database* db = s.db;
    ForEachRow(db, c.nStatements, [&](int32_t) {
        int32_t nView = -1;
        if (StartQuery(db, "SELECT views.instance[.viewport].id;") && sql_query(db, nullptr) != 0) {
            nView = sql_columnasint(db, 0);
            sql_endquery(db);
        }
        if (nView == -1 &&
            StartQuery(db, "UPDATE OR INSERT INTO views SET x=.panx, y=.pany, instance=.viewport SEARCH instance .viewport;"))
            StepToEnd(db);
        if (!StartQuery(db, "SELECT x AS panx, y AS pany, touches.instance[@1].id!=-1 FROM views SEARCH instance .viewport LIMIT 1;"))
            return;
        while (sql_query(db, nullptr) != 0) {
            const bool bTouched = sql_columnasint(db, 2) != 0;
            CMenuRect content;
            MenuLayoutControls(db, c.nId, s.nInstance, s.nOwner, s.area, s.clip,
                               s.pBounds != nullptr ? &content : nullptr);
            if (s.pBounds == nullptr)
                continue;  // measured only where the caller collects
            AddToBounds(s, content);
            if (content.h > s.area.h && !bTouched && SpringBack(content, s.area)) {
                MenuInvalidateArea(s.area);
                if (StartQuery(db, "UPDATE views SET x = ?1, y = ?2 SEARCH instance .viewport;",
                               MenuClampInt(int64_t(content.x) - s.area.x),
                               MenuClampInt(int64_t(content.y) - s.area.y)))
                    StepToEnd(db);
            }
            if (StartQuery(db, "UPDATE views SET width = ?1, height = ?2 SEARCH instance .viewport;", content.w,
                           content.h))
                StepToEnd(db);
        }
    });
}

void LayoutColour(const CStep& s, const CChild& c)
{
    ForEachRow(s.db, c.nStatements, [&](int32_t) {
        const uint32_t nPrevious = SetDrawColor(uint32_t(ColumnInt(s.db, 0)));
        Children(s, c);
        SetDrawColor(nPrevious);
    });
}

void LayoutFill(const CStep& s, const CChild& c)
{
    ForEachRow(s.db, c.nStatements, [&](int32_t) {
        const uint32_t nPrevious = SetDrawColor(uint32_t(ColumnInt(s.db, 0)));
        MenuBindTexture(0);
        MenuFillRect(s.area, s.clip);
        SetDrawColor(nPrevious);
    });
    AddToBounds(s, s.area);
}

void LayoutBam(const CStep& s, const CChild& c, bool bCentre)
{
    sql_database* db = s.db;
    ForEachRow(db, c.nStatements, [&](int32_t) {
        const int32_t nColumns = sql_columncount(db);
        const int32_t nPairs = std::clamp((nColumns - 3) / 2, 0, SQL_MAX_COLUMNS / 2);
        int32_t ranges[SQL_MAX_COLUMNS / 2], colours[SQL_MAX_COLUMNS / 2];
        for (int32_t k = 0; k < nPairs; k++) {
            ranges[k] = sql_columnasint(db, 3 + 2 * k);
            colours[k] = sql_columnasint(db, 4 + 2 * k);
        }
        MenuDrawBam(s.area.x, s.area.y, ColumnText(db, 0), ColumnInt(db, 1), ColumnInt(db, 2), ranges, colours,
                    nPairs, s.clip, s.pBounds, bCentre);
    });
}

void LayoutBitmap(const CStep& s, const CChild& c)
{
    ForEachRow(s.db, c.nStatements, [&](int32_t) {
        if (sql_columncount(s.db) < 1)
            return;
        if (sql_columntype(s.db, 0) == SQL_TYPE_STRING)
            MenuDrawBitmap(s.area.x, s.area.y, sql_columnastext(s.db, 0), s.clip, s.pBounds);
        else
            MenuDrawBitmapHandle(s.area.x, s.area.y, sql_columnasint(s.db, 0), s.clip, s.pBounds);
    });
}

void LayoutMovie(const CStep& s, const CChild& c)
{
    ForEachRow(s.db, c.nStatements, [&](int32_t) {
        auto* pScreen = g_pOstrelMesoth != nullptr ? dynamic_cast<CScreenBase*>(g_pOstrelMesoth->GetActiveEngine())
                                                   : nullptr;
        if (pScreen == nullptr)
            return;
        const CRect r = RectFromXYWH(s.area);
        pScreen->GetManager()->RenderMovieInRect(r.left, r.top, r.right, r.bottom);
    });
}

void LayoutInstance(const CStep& s, const CChild& c)
{
    ForEachRow(s.db, c.nStatements, [&](int32_t) {
        const int32_t nColumn = sql_columnindex(s.db, "template");
        const int32_t nTemplate = ColumnInt(s.db, nColumn >= 0 ? nColumn : 0);
        if (nTemplate < 0)
            return;
        MenuLayoutControls(s.db, nTemplate, s.nInstance, c.nId, s.area, s.clip, s.pBounds);
    });
}

void LayoutEmbedded(const CStep& s)
{
    // Owner -1: the embedded children cannot embed again.
    if (s.nOwner != -1)
        MenuLayoutControls(s.db, s.nOwner, s.nInstance, -1, s.area, s.clip, s.pBounds);
}

void Act(const CStep& s, const CChild& c)
{
    switch (c.nCode) {
    case kEmbe: LayoutEmbedded(s); break;
    case kInse: LayoutInstance(s, c); break;
    case kEnab:
    case kButt:
    case kSlid:
    case kEdit:
        if (c.nStatements == 0)
            Children(s, c);
        else
            ForEachRow(s.db, c.nStatements, [&](int32_t) { Children(s, c); });
        break;
    case kGrou: ForEachRow(s.db, c.nStatements, [&](int32_t) { Children(s, c); }); break;
    case kIf:
        ForEachRow(s.db, c.nStatements, [&](int32_t) {
            if (ColumnInt(s.db, 0) != 0)
                Children(s, c);
        });
        break;
    case kWind: LayoutWindow(s, c); break;
    case kStac: LayoutStack(s, c); break;
    case kView: LayoutView(s, c); break;
    case kPan: LayoutPan(s, c); break;
    case kColo: LayoutColour(s, c); break;
    case kFill: LayoutFill(s, c); break;
    case kMosa:
        ForEachRow(s.db, c.nStatements,
                   [&](int32_t) { MenuDrawMosaic(s.area.x, s.area.y, ColumnText(s.db, 0), s.clip, s.pBounds); });
        break;
    case kBam: LayoutBam(s, c, false); break;
    case kBamc: LayoutBam(s, c, true); break;
    case kBmp: LayoutBitmap(s, c); break;
    case kText: MenuLayoutText(s.db, c.nStatements, s.area, s.clip, s.pBounds); break;
    case kMovi: LayoutMovie(s, c); break;
    default: break;  // event blocks and unknown types: nothing, children hidden
    }
}

}  // namespace

void MenuLayoutControls(sql_database* db, int32_t nParent, int32_t nParentInstance, int32_t nOwner,
                        const CMenuRect& area, const CMenuRect& clip, CMenuRect* pBounds)
{
    // A template that instances one of its ancestors would recurse for ever:
    // the walk goes no deeper than the input walk's path.
    if (g_nPathDepth >= MENU_MAX_DEPTH)
        return;
    sql_bindint(db, -2, nParentInstance);
    if (!StartQuery(db, kChildrenQuery, nParent))
        return;
    while (sql_query(db, nullptr) != 0) {
        CChild child;
        child.nId = sql_columnasint(db, 0);
        child.nCode = sql_keywordcode(sql_columnastext(db, 1));
        child.nDepth = sql_columnasint(db, 2);
        child.nStatements = sql_columnasint(db, 3);
        child.nRowIndex = sql_columnasint(db, 4);
        const int32_t nInstance =
            MenuChildInstance(nParentInstance, child.nDepth, child.nRowIndex, child.nId, child.nStatements);
        sql_bindint(db, -1, nInstance);
        sql_bindint(db, -4, child.nId);
        ++g_nPathDepth;
        Act(CStep{db, nParentInstance, nInstance, nOwner, area, clip, pBounds}, child);
        --g_nPathDepth;
        // A nested walk leaves its own parent's instance in @2; the siblings
        // that follow read this parent's.
        sql_bindint(db, -2, nParentInstance);
    }
    sql_bindint(db, -1, nParentInstance);
    sql_bindint(db, -4, nParent);
}

void MenuDrawWalk(sql_database* db, int32_t nMenu, const CMenuRect& area)
{
    sql_exec(db, "DELETE FROM stacks;");
    sql_bindint(db, -5, int32_t(MenuTicks()));
    DrawEnable(GL_BLEND);
    DrawBlendFunc(DRAW_BF_SRC_ALPHA, DRAW_BF_ONE_MINUS_SRC_ALPHA);
    SetDrawColor(0xFFFFFFFF);
    MenuLayoutControls(db, nMenu, MenuGetRootInstance(), -1, area, area, nullptr);
}
