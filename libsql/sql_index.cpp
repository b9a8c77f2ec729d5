// Column indexes: row numbers in key order, in a B-tree whose inner nodes
// count the entries below each child, so that a place in key order is found
// by counts and a key by comparisons, both in a logarithmic walk.
//
// Every entry carries a 64-bit order key beside its row number, so that most
// comparisons read no row and no text:
//   - integer columns: the value with its sign bit flipped, which orders as
//     an unsigned number exactly as the values order as signed ones;
//   - string columns: the first eight bytes of the text, ASCII letters folded
//     to lower case, packed high byte first and padded with zeros after the
//     end.  Two keys that differ order their texts as sql_textcmp does; equal
//     keys whose last byte is zero hold equal texts; otherwise the texts
//     themselves decide.
// Keys are those of the rows when the entries went in.  An assignment to a
// column's cell or a deleted row makes the index stale, and a stale index is
// rebuilt before its next use, so the keys of an index in use are current.
//
// Equal keys are placed exactly where the array walks of sql_search.cpp place
// them: the order of an index never depends on how it is stored.
#include "libsql/sql_int.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace
{

constexpr int32_t kLeafEntries = 64;    // entries of a leaf
constexpr int32_t kInnerChildren = 64;  // children of an inner node

struct CIndexLeaf
{
    int32_t m_iCount;                   // entries in use
    uint64_t m_aKeys[kLeafEntries];     // order keys, ascending
    int32_t m_aRows[kLeafEntries];      // row numbers, beside their keys
};

struct CIndexInner
{
    int32_t m_iCount;                        // children in use
    int32_t m_aSizes[kInnerChildren];        // entries below each child
    uint64_t m_aKeys[kInnerChildren];        // order key of each child's first entry
    int32_t m_aFirstRows[kInnerChildren];    // row number of each child's first entry
    void* m_aChildren[kInnerChildren];       // inner nodes, or leaves one level above them
};

uint64_t sql_intorderkey(int32_t value)
{
    return (uint64_t)((uint32_t)value ^ 0x80000000u);
}

uint64_t sql_textorderkey(const char* text)
{
    uint64_t key = 0;
    int32_t i = 0;
    if (text != nullptr)
        for (; i < 8 && text[i] != '\0'; ++i)
        {
            int c = (unsigned char)text[i];
            c = c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
            key = key << 8 | (uint64_t)c;
        }
    return i == 0 ? 0 : i < 8 ? key << (8 * (8 - i)) : key;
}

// How the keys of one index compare: the probe (its order key and text)
// against an entry (its order key and row).
struct CKeyOrder
{
    const sql_cell* m_pRows;   // the table's cells
    size_t m_iColumns;         // cells per row
    size_t m_iPosition;        // the key's cell within a row
    bool m_bText;              // string keys

    const char* Text(int32_t row) const
    {
        return sql_celltext(m_pRows[(size_t)row * m_iColumns + m_iPosition]);
    }

    uint64_t Key(int32_t row) const
    {
        sql_cell cell = m_pRows[(size_t)row * m_iColumns + m_iPosition];
        return m_bText ? sql_textorderkey(sql_celltext(cell)) : sql_intorderkey(sql_cellint(cell));
    }

    int Compare(uint64_t key, const char* text, uint64_t entry, int32_t row) const
    {
        if (key != entry)
            return key < entry ? -1 : 1;
        if (!m_bText || (key & 0xFF) == 0)
            return 0;
        return sql_textcmp(text, Text(row));
    }
};

} // namespace

struct sql_index : sql_indexfinger
{
    int32_t type;              // key type of the entries: SQL_TYPE_INT or SQL_TYPE_STRING
    int32_t size;              // entries
    int32_t height;            // inner levels above the leaves; 0 when the root is a leaf
    void* root;                // the root node, never null
    CIndexLeaf* finger;        // the leaf of the last place read, or null after a change
    int32_t fingerstart;       // the place of the finger's first entry
};

namespace
{

sql_index* sql_tree(sql_indexref index)
{
    return static_cast<sql_index*>(index.tree);
}

void sql_setfinger(sql_index* index, CIndexLeaf* leaf, int32_t start)
{
    index->finger = leaf;
    index->fingerstart = start;
    index->rows = leaf->m_aRows;
    index->first = start;
    index->end = start + leaf->m_iCount;
}

void sql_dropfinger(sql_index* index)
{
    index->finger = nullptr;
    index->rows = nullptr;
    index->first = 0;
    index->end = 0;
}

// ---- Nodes ----

void sql_freenode(void* node, int32_t height)
{
    if (height == 0)
    {
        delete (CIndexLeaf*)node;
        return;
    }
    auto* inner = (CIndexInner*)node;
    for (int32_t i = 0; i < inner->m_iCount; ++i)
        sql_freenode(inner->m_aChildren[i], height - 1);
    delete inner;
}

int32_t sql_nodesize(const void* node, int32_t height)
{
    if (height == 0)
        return ((const CIndexLeaf*)node)->m_iCount;
    auto* inner = (const CIndexInner*)node;
    int32_t size = 0;
    for (int32_t i = 0; i < inner->m_iCount; ++i)
        size += inner->m_aSizes[i];
    return size;
}

void sql_firstentry(const void* node, int32_t height, uint64_t* key, int32_t* row)
{
    if (height == 0)
    {
        auto* leaf = (const CIndexLeaf*)node;
        *key = leaf->m_aKeys[0];
        *row = leaf->m_aRows[0];
        return;
    }
    auto* inner = (const CIndexInner*)node;
    *key = inner->m_aKeys[0];
    *row = inner->m_aFirstRows[0];
}

// Puts child (a node of the level below) at slot i of a node with room.
void sql_putchild(CIndexInner* inner, int32_t i, void* child, int32_t height)
{
    int32_t move = inner->m_iCount - i;
    memmove(inner->m_aSizes + i + 1, inner->m_aSizes + i, (size_t)move * sizeof(int32_t));
    memmove(inner->m_aKeys + i + 1, inner->m_aKeys + i, (size_t)move * sizeof(uint64_t));
    memmove(inner->m_aFirstRows + i + 1, inner->m_aFirstRows + i, (size_t)move * sizeof(int32_t));
    memmove(inner->m_aChildren + i + 1, inner->m_aChildren + i, (size_t)move * sizeof(void*));
    inner->m_aChildren[i] = child;
    inner->m_aSizes[i] = sql_nodesize(child, height - 1);
    sql_firstentry(child, height - 1, &inner->m_aKeys[i], &inner->m_aFirstRows[i]);
    ++inner->m_iCount;
}

// Moves the upper half of a full node into a new one and returns it.
CIndexLeaf* sql_splitleaf(CIndexLeaf* leaf)
{
    auto* right = new CIndexLeaf;
    int32_t keep = leaf->m_iCount / 2;
    right->m_iCount = leaf->m_iCount - keep;
    memcpy(right->m_aKeys, leaf->m_aKeys + keep, (size_t)right->m_iCount * sizeof(uint64_t));
    memcpy(right->m_aRows, leaf->m_aRows + keep, (size_t)right->m_iCount * sizeof(int32_t));
    leaf->m_iCount = keep;
    return right;
}

CIndexInner* sql_splitinner(CIndexInner* inner)
{
    auto* right = new CIndexInner;
    int32_t keep = inner->m_iCount / 2;
    int32_t moved = inner->m_iCount - keep;
    right->m_iCount = moved;
    memcpy(right->m_aSizes, inner->m_aSizes + keep, (size_t)moved * sizeof(int32_t));
    memcpy(right->m_aKeys, inner->m_aKeys + keep, (size_t)moved * sizeof(uint64_t));
    memcpy(right->m_aFirstRows, inner->m_aFirstRows + keep, (size_t)moved * sizeof(int32_t));
    memcpy(right->m_aChildren, inner->m_aChildren + keep, (size_t)moved * sizeof(void*));
    inner->m_iCount = keep;
    return right;
}

// Inserts (key, row) at place at of the subtree; returns the new right
// sibling when the node had to split, else null.
void* sql_insertnode(void* node, int32_t height, int32_t at, uint64_t key, int32_t row)
{
    if (height == 0)
    {
        auto* leaf = (CIndexLeaf*)node;
        CIndexLeaf* right = nullptr;
        if (leaf->m_iCount == kLeafEntries)
        {
            right = sql_splitleaf(leaf);
            if (at > leaf->m_iCount)
            {
                at -= leaf->m_iCount;
                leaf = right;
            }
        }
        int32_t move = leaf->m_iCount - at;
        memmove(leaf->m_aKeys + at + 1, leaf->m_aKeys + at, (size_t)move * sizeof(uint64_t));
        memmove(leaf->m_aRows + at + 1, leaf->m_aRows + at, (size_t)move * sizeof(int32_t));
        leaf->m_aKeys[at] = key;
        leaf->m_aRows[at] = row;
        ++leaf->m_iCount;
        return right;
    }
    auto* inner = (CIndexInner*)node;
    int32_t i = 0;
    int32_t base = 0;
    while (i < inner->m_iCount - 1 && at > base + inner->m_aSizes[i])
        base += inner->m_aSizes[i++];
    void* child = inner->m_aChildren[i];
    // A full node is split before its child is, so that the child's new
    // sibling always finds a slot.
    CIndexInner* right = nullptr;
    if (inner->m_iCount == kInnerChildren)
    {
        right = sql_splitinner(inner);
        if (i >= inner->m_iCount)
        {
            i -= inner->m_iCount;
            inner = right;
        }
    }
    void* sibling = sql_insertnode(child, height - 1, at - base, key, row);
    ++inner->m_aSizes[i];
    sql_firstentry(child, height - 1, &inner->m_aKeys[i], &inner->m_aFirstRows[i]);
    if (sibling != nullptr)
    {
        inner->m_aSizes[i] = sql_nodesize(child, height - 1);
        sql_putchild(inner, i + 1, sibling, height);
    }
    return right;
}

// Entries for which before(key, row) holds, which must hold for a leading
// run of the index's order; the leaf the descent ends in, and the rank of
// its first entry, go to *leafOut and *leafRank.
template <class Before>
int32_t RankWhere(sql_index* index, Before before, CIndexLeaf** leafOut, int32_t* leafRank)
{
    void* node = index->root;
    int32_t rank = 0;
    for (int32_t height = index->height; height > 0; --height)
    {
        auto* inner = (CIndexInner*)node;
        // The last child whose first entry is before the probe holds the
        // boundary; every child before it lies wholly before the probe.
        int32_t low = 1;
        int32_t high = inner->m_iCount - 1;
        while (low <= high)
        {
            int32_t middle = (low + high) >> 1;
            if (before(inner->m_aKeys[middle], inner->m_aFirstRows[middle]))
                low = middle + 1;
            else
                high = middle - 1;
        }
        int32_t child = low - 1;
        for (int32_t i = 0; i < child; ++i)
            rank += inner->m_aSizes[i];
        node = inner->m_aChildren[child];
    }
    auto* leaf = (CIndexLeaf*)node;
    int32_t low = 0;
    int32_t high = leaf->m_iCount - 1;
    while (low <= high)
    {
        int32_t middle = (low + high) >> 1;
        if (before(leaf->m_aKeys[middle], leaf->m_aRows[middle]))
            low = middle + 1;
        else
            high = middle - 1;
    }
    *leafOut = leaf;
    *leafRank = rank;
    return rank + low;
}

// Entries whose key is below the probe (upper: not above it).  The leaf the
// walk ends in becomes the finger: the entries there are read next.
int32_t sql_rank(sql_index* index, const CKeyOrder& order, uint64_t key, const char* text,
                 bool upper)
{
    auto before = [&](uint64_t entry, int32_t row) {
        int c = order.Compare(key, text, entry, row);
        return upper ? c >= 0 : c > 0;
    };
    CIndexLeaf* leaf = nullptr;
    int32_t leafRank = 0;
    const int32_t rank = RankWhere(index, before, &leaf, &leafRank);
    sql_setfinger(index, leaf, leafRank);
    return rank;
}

// The child of an inner node that holds place at, given the node's places
// [*base, end); *base is raised to the child's first place. The sizes are
// summed from the nearer end of the node, eight at a time where a whole group
// lies on the near side: one long chain of dependent additions was most of a
// descent's cost. Every child holds entries, so either way finds the one
// child whose places hold at.
int32_t sql_childat(const CIndexInner* inner, int32_t at, int32_t* base, int32_t end)
{
    const int32_t* sizes = inner->m_aSizes;
    int32_t i;
    int32_t start;
    if (at - *base < end - at)
    {
        const int32_t last = inner->m_iCount - 1;
        i = 0;
        start = *base;
        while (i + 8 <= last)
        {
            const int32_t* group = sizes + i;
            int32_t sum = group[0] + group[1] + group[2] + group[3] + group[4] + group[5] + group[6] + group[7];
            if (at < start + sum)
                break;
            start += sum;
            i += 8;
        }
        while (i < last && at >= start + sizes[i])
            start += sizes[i++];
    }
    else
    {
        i = inner->m_iCount - 1;
        start = end - sizes[i];
        while (i >= 8)
        {
            const int32_t* group = sizes + i - 8;
            int32_t sum = group[0] + group[1] + group[2] + group[3] + group[4] + group[5] + group[6] + group[7];
            if (at >= start - sum)
                break;
            start -= sum;
            i -= 8;
        }
        while (i > 0 && at < start)
            start -= sizes[--i];
    }
    *base = start;
    return i;
}

// Walks from the root to the leaf that holds place at (0 <= at < size);
// visit(inner, i, base) sees each child taken and the place it starts at.
// *leafBase gets the leaf's first place.
template <class Visit>
CIndexLeaf* DescendToPlace(sql_index* index, int32_t at, int32_t* leafBase, Visit visit)
{
    void* node = index->root;
    int32_t base = 0;
    int32_t end = index->size;
    for (int32_t height = index->height; height > 0; --height)
    {
        auto* inner = (CIndexInner*)node;
        int32_t i = sql_childat(inner, at, &base, end);
        visit(inner, i, base);
        node = inner->m_aChildren[i];
        end = base + inner->m_aSizes[i];
    }
    *leafBase = base;
    return (CIndexLeaf*)node;
}

// The leaf that holds place at (0 <= at < size), remembered as the finger.
const CIndexLeaf* sql_leafat(sql_index* index, int32_t at)
{
    if (index->finger != nullptr && at >= index->fingerstart &&
        at < index->fingerstart + index->finger->m_iCount)
        return index->finger;
    int32_t base = 0;
    CIndexLeaf* leaf = DescendToPlace(index, at, &base, [](CIndexInner*, int32_t, int32_t) {});
    sql_setfinger(index, leaf, base);
    return index->finger;
}

// Builds the tree over entries already in order, leaves filled.
void sql_loadtree(sql_index* index, const int32_t* order, const uint64_t* keys, int32_t n)
{
    std::vector<void*> level;
    for (int32_t at = 0; at < n || level.empty(); at += kLeafEntries)
    {
        auto* leaf = new CIndexLeaf;
        leaf->m_iCount = std::min(kLeafEntries, n - at);
        for (int32_t i = 0; i < leaf->m_iCount; ++i)
        {
            leaf->m_aRows[i] = order[at + i];
            leaf->m_aKeys[i] = keys[at + i];
        }
        level.push_back(leaf);
    }
    int32_t height = 0;
    while (level.size() > 1)
    {
        ++height;
        std::vector<void*> above;
        for (size_t at = 0; at < level.size(); at += kInnerChildren)
        {
            auto* inner = new CIndexInner;
            inner->m_iCount = 0;
            size_t end = std::min(level.size(), at + kInnerChildren);
            for (size_t i = at; i < end; ++i)
                sql_putchild(inner, inner->m_iCount, level[i], height);
            above.push_back(inner);
        }
        level.swap(above);
    }
    index->root = level[0];
    index->height = height;
    index->size = n;
    sql_dropfinger(index);
}

CKeyOrder sql_keyorder(const sql_index* index, const sql_cell* rows, int32_t columns,
                       int32_t position)
{
    return CKeyOrder{rows, (size_t)columns, (size_t)position, index->type == SQL_TYPE_STRING};
}

// The places [first, end) of the entries equal to the probe, among the
// first n.  Runs of equal keys are mostly short: they are counted from the
// first, and only a long one is bounded by a second walk.
void sql_equalrange(sql_index* index, const CKeyOrder& order, uint64_t key, const char* text,
                    int32_t n, int32_t* first, int32_t* end)
{
    constexpr int32_t kShortRun = 16;
    *first = std::min(sql_rank(index, order, key, text, false), n);
    *end = *first;
    while (*end < n && *end - *first < kShortRun)
    {
        const CIndexLeaf* leaf = sql_leafat(index, *end);
        int32_t i = *end - index->fingerstart;
        if (order.Compare(key, text, leaf->m_aKeys[i], leaf->m_aRows[i]) != 0)
            return;
        ++*end;
    }
    if (*end < n)
        *end = std::min(sql_rank(index, order, key, text, true), n);
}

int32_t sql_valid(const sql_indexref& index, int32_t n)
{
    return std::min(n, sql_tree(index)->size);
}

int32_t sql_findkey(sql_indexref index, int32_t n, const CKeyOrder& order, uint64_t key,
                    const char* text)
{
    n = sql_valid(index, n);
    int32_t first;
    int32_t end;
    sql_equalrange(sql_tree(index), order, key, text, n, &first, &end);
    return end > first ? sql_walkplace(n, first, end - first) : -1;
}

int32_t sql_lowerkey(sql_indexref index, int32_t n, const CKeyOrder& order, uint64_t key,
                     const char* text)
{
    n = sql_valid(index, n);
    return n <= 0 ? -1 : std::min(sql_rank(sql_tree(index), order, key, text, false), n);
}

int32_t sql_upperkey(sql_indexref index, int32_t n, const CKeyOrder& order, uint64_t key,
                     const char* text)
{
    n = sql_valid(index, n);
    return n <= 0 ? -1 : std::min(sql_rank(sql_tree(index), order, key, text, true), n) - 1;
}

} // namespace

namespace
{

// The walk of sql_nextuniquekey: the first place whose key is above the
// place itself, as the array walk finds it; rowat(place) reads the index.
template <class RowAt>
int32_t sql_walksplitrows(int32_t n, const sql_cell* rows, int32_t columns, int32_t position,
                          RowAt rowat)
{
    int32_t low = 0;
    int32_t high = n - 1;
    while (low <= high)
    {
        int32_t middle = (low + high) >> 1;
        int32_t row = rowat(middle);
        if (sql_cellint(rows[(size_t)row * (size_t)columns + (size_t)position]) > middle)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return low;
}

} // namespace

int32_t sql_indexrow(sql_indexref index, int32_t at)
{
    sql_index* tree = sql_tree(index);
    if (tree == nullptr || at < 0 || at >= tree->size)
        return at;
    const CIndexLeaf* leaf = sql_leafat(tree, at);
    return leaf->m_aRows[at - tree->fingerstart];
}

int32_t sql_indexfindint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                         int32_t position, int32_t value)
{
    return sql_findkey(index, n, sql_keyorder(sql_tree(index), rows, columns, position),
                       sql_intorderkey(value), nullptr);
}

int32_t sql_indexfindstring(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                            int32_t position, const char* text)
{
    return sql_findkey(index, n, sql_keyorder(sql_tree(index), rows, columns, position),
                       sql_textorderkey(text), text);
}

int32_t sql_indexlowerint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value)
{
    return sql_lowerkey(index, n, sql_keyorder(sql_tree(index), rows, columns, position),
                        sql_intorderkey(value), nullptr);
}

int32_t sql_indexlowerstring(sql_indexref index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text)
{
    return sql_lowerkey(index, n, sql_keyorder(sql_tree(index), rows, columns, position),
                        sql_textorderkey(text), text);
}

int32_t sql_indexupperint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value)
{
    return sql_upperkey(index, n, sql_keyorder(sql_tree(index), rows, columns, position),
                        sql_intorderkey(value), nullptr);
}

int32_t sql_indexupperstring(sql_indexref index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text)
{
    return sql_upperkey(index, n, sql_keyorder(sql_tree(index), rows, columns, position),
                        sql_textorderkey(text), text);
}

namespace
{

// Reads the places of a narrowing walk: each read descends from the lowest
// node of the previous read's path that holds the place, so that the reads
// of one walk share the upper part of their paths.
class CPathReader
{
public:
    static constexpr int32_t kMaxDepth = 16;   // far above any height 2^31 entries reach

    explicit CPathReader(const sql_index* index) : m_pIndex(index)
    {
        m_aPath[0] = {index->root, 0, index->size};
    }

    // The row at place at (0 <= at < size).
    int32_t Row(int32_t at)
    {
        int32_t depth = m_iDepth;
        while (depth > 0 && (at < m_aPath[depth].m_iStart || at >= m_aPath[depth].m_iEnd))
            --depth;
        const void* node = m_aPath[depth].m_pNode;
        int32_t base = m_aPath[depth].m_iStart;
        for (int32_t height = m_pIndex->height - depth; height > 0; --height)
        {
            auto* inner = (const CIndexInner*)node;
            int32_t i = sql_childat(inner, at, &base, m_aPath[depth].m_iEnd);
            node = inner->m_aChildren[i];
            m_aPath[++depth] = {node, base, base + inner->m_aSizes[i]};
        }
        m_iDepth = depth;
        return ((const CIndexLeaf*)node)->m_aRows[at - base];
    }

private:
    struct CStep
    {
        const void* m_pNode;   // a node of the last path, root first
        int32_t m_iStart;      // its first place
        int32_t m_iEnd;        // the place after its last
    };

    const sql_index* m_pIndex;   // the index read
    CStep m_aPath[kMaxDepth];    // the last path, up to m_iDepth
    int32_t m_iDepth = 0;        // the level of its last node; 0 the root
};

} // namespace

// The walk of the array form, reading places through the tree: the keys of
// a unique column need not be distinct, so no shortcut gives the same place.
int32_t sql_nextuniquekey(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position)
{
    n = sql_valid(index, n);
    sql_index* tree = sql_tree(index);
    if (tree->height >= CPathReader::kMaxDepth)
        return sql_walksplitrows(n, rows, columns, position, [&](int32_t at) { return index[at]; });
    CPathReader reader(tree);
    return sql_walksplitrows(n, rows, columns, position, [&](int32_t at) { return reader.Row(at); });
}

namespace
{

// Replaces the column's index by one over entries already in order.
void sql_loadindex(sql_column* column, const int32_t* order, const uint64_t* keys, int32_t n)
{
    auto* index = new sql_index{};
    index->type = column->type == SQL_TYPE_STRING ? SQL_TYPE_STRING : SQL_TYPE_INT;
    try
    {
        sql_loadtree(index, order, keys, n);
    }
    catch (...)
    {
        delete index;
        throw;
    }
    sql_freeindex(column);
    column->index.tree = index;
}

// Puts (key, row) at place at, growing the tree by a root when the old
// one splits.
void sql_insertentry(sql_index* index, int32_t at, uint64_t key, int32_t row)
{
    sql_dropfinger(index);
    void* sibling = sql_insertnode(index->root, index->height, at, key, row);
    if (sibling != nullptr)
    {
        auto* root = new CIndexInner;
        root->m_iCount = 0;
        sql_putchild(root, 0, index->root, index->height + 1);
        sql_putchild(root, 1, sibling, index->height + 1);
        index->root = root;
        ++index->height;
    }
    ++index->size;
}

} // namespace

void sql_indexassign(sql_column* column, const int32_t* order, int32_t n, const sql_cell* rows,
                     int32_t columns)
{
    CKeyOrder keyorder{rows, (size_t)columns, (size_t)column->position,
                       column->type == SQL_TYPE_STRING};
    std::vector<uint64_t> keys((size_t)n);
    for (int32_t i = 0; i < n; ++i)
        keys[(size_t)i] = keyorder.Key(order[i]);
    sql_loadindex(column, order, keys.data(), n);
}

void sql_indexadd(sql_column* column, int32_t n, const sql_cell* rows, int32_t columns,
                  int32_t row)
{
    sql_index* index = sql_tree(column->index);
    if (index == nullptr)
        return;
    if (n < index->size)
    {
        // Entries of rows beyond the first n no longer count: the rows were
        // emptied without a WHERE clause, or the index was built while the
        // new row was already counted.  The others keep their order.
        std::vector<int32_t> kept;
        kept.reserve((size_t)n);
        for (int32_t at = 0; at < index->size; ++at)
            if (column->index[at] < n)
                kept.push_back(column->index[at]);
        sql_indexassign(column, kept.data(), (int32_t)kept.size(), rows, columns);
        index = sql_tree(column->index);
    }
    CKeyOrder order = sql_keyorder(index, rows, columns, column->position);
    uint64_t key = order.Key(row);
    int32_t at;
    if (order.m_bText)
    {
        const char* text = order.Text(row);
        int32_t first;
        int32_t end;
        sql_equalrange(index, order, key, text, index->size, &first, &end);
        at = sql_walkplace(index->size, first, end - first);
    }
    else
        at = sql_rank(index, order, key, nullptr, true);
    sql_insertentry(index, at, key, row);
}

namespace
{

// True when the survivors' order is the one a rebuild gives: a rebuild
// sorts integer keys by key and then row, and places equal texts by
// replaying their insertions, which the survivors' order need not match, so
// any two equal texts fail. *kept counts the survivors.
bool sql_keptinorder(sql_index* index, const CKeyOrder& order, const int32_t* renumber,
                     int32_t* kept)
{
    uint64_t lastkey = 0;
    int32_t lastrow = -1;
    *kept = 0;
    for (int32_t at = 0; at < index->size;)
    {
        const CIndexLeaf* leaf = sql_leafat(index, at);
        for (int32_t i = 0; i < leaf->m_iCount; ++i)
        {
            int32_t row = renumber[leaf->m_aRows[i]];
            if (row < 0)
                continue;
            uint64_t key = leaf->m_aKeys[i];
            if (lastrow >= 0)
            {
                const char* text = order.m_bText ? order.Text(lastrow) : nullptr;
                int c = order.Compare(lastkey, text, key, row);
                if (c > 0 || (c == 0 && (order.m_bText || lastrow > row)))
                    return false;
            }
            lastkey = key;
            lastrow = row;
            ++*kept;
        }
        at += leaf->m_iCount;
    }
    return true;
}

// Drops the entries of removed rows from the subtree, renumbers the others
// in place and frees the nodes left empty; returns the entries left. The
// order is the survivors' order, so the index answers as a rebuild's would:
// only how full its nodes are differs, which no walk can tell.
int32_t sql_compactnode(void* node, int32_t height, const int32_t* renumber)
{
    int32_t kept = 0;
    if (height == 0)
    {
        auto* leaf = (CIndexLeaf*)node;
        for (int32_t i = 0; i < leaf->m_iCount; ++i)
        {
            int32_t row = renumber[leaf->m_aRows[i]];
            if (row < 0)
                continue;
            leaf->m_aKeys[kept] = leaf->m_aKeys[i];
            leaf->m_aRows[kept++] = row;
        }
        leaf->m_iCount = kept;
        return kept;
    }
    auto* inner = (CIndexInner*)node;
    int32_t children = 0;
    for (int32_t i = 0; i < inner->m_iCount; ++i)
    {
        void* child = inner->m_aChildren[i];
        int32_t size = sql_compactnode(child, height - 1, renumber);
        if (size == 0)
        {
            sql_freenode(child, height - 1);
            continue;
        }
        inner->m_aChildren[children] = child;
        inner->m_aSizes[children] = size;
        sql_firstentry(child, height - 1, &inner->m_aKeys[children], &inner->m_aFirstRows[children]);
        ++children;
        kept += size;
    }
    inner->m_iCount = children;
    return kept;
}

} // namespace

void sql_indexafterremoval(sql_table* table, sql_column* column, const int32_t* renumber,
                           int32_t oldcount)
{
    sql_index* index = sql_tree(column->index);
    if (index == nullptr || column->stale)
        return;
    column->stale = 1;
    if (index->size != oldcount)
        return;
    CKeyOrder order{table->rows, (size_t)table->columncount, (size_t)column->position,
                    index->type == SQL_TYPE_STRING};
    int32_t kept = 0;
    if (!sql_keptinorder(index, order, renumber, &kept))
        return;
    // Compacted where it lies: a tree built anew would cost fresh memory for
    // every node and entry.
    if (kept == 0)
    {
        auto* empty = new (std::nothrow) CIndexLeaf{};
        if (empty == nullptr)
            return;   // stays stale: the next use rebuilds it
        sql_freenode(index->root, index->height);
        index->root = empty;
        index->height = 0;
    }
    else
        sql_compactnode(index->root, index->height, renumber);
    index->size = kept;
    sql_dropfinger(index);
    column->stale = 0;
}

void sql_freeindex(sql_column* column)
{
    sql_index* index = sql_tree(column->index);
    if (index == nullptr)
        return;
    sql_freenode(index->root, index->height);
    delete index;
    column->index.tree = nullptr;
}

// ---- Building ----
//
// A rebuild must give exactly the order that inserting the rows 0, 1, 2 ...
// one by one would give, but without the quadratic moves.
//  - Integer keys: each row goes after every equal key, so the order is a
//    stable sort of the row numbers by key.
//  - String keys: a row goes wherever the walk first meets an equal text.
//    That place depends only on how many earlier rows were less (first), how
//    many were equal (equal) and how many there were in all, so it can be
//    computed per row from counts; each group of equal texts then replays its
//    own insertions inside the group's range of the index.
// Rows are sorted by their order keys, copied beside the row numbers, so that
// the sort reads texts only where eight bytes do not decide.

namespace
{

// Fenwick tree over counts, with "k-th one" search.
class CCountTree
{
public:
    explicit CCountTree(size_t n) : m_aCounts(n + 1, 0) {}

    void Add(size_t at, int32_t delta)
    {
        for (size_t i = at + 1; i < m_aCounts.size(); i += i & (~i + 1))
            m_aCounts[i] += delta;
    }

    // Sum of the counts before position at.
    int32_t Prefix(size_t at) const
    {
        int32_t sum = 0;
        for (size_t i = at; i > 0; i -= i & (~i + 1))
            sum += m_aCounts[i];
        return sum;
    }

    // The position holding the k-th one (k from 1).
    size_t Find(int32_t k) const
    {
        size_t at = 0;
        size_t step = 1;
        while (step * 2 < m_aCounts.size())
            step *= 2;
        for (; step > 0; step /= 2)
            if (at + step < m_aCounts.size() && m_aCounts[at + step] < k)
            {
                at += step;
                k -= m_aCounts[at];
            }
        return at;
    }

private:
    std::vector<int32_t> m_aCounts;   // Fenwick sums, 1-based
};

struct CKeyedRow
{
    uint64_t m_key;     // the row's order key
    int32_t m_iRow;     // the row number
};

std::vector<CKeyedRow> sql_keyedrows(const CKeyOrder& order, int32_t n)
{
    std::vector<CKeyedRow> keyed((size_t)n);
    constexpr int32_t kAhead = 16;   // texts lie anywhere: ask for them early
    for (int32_t i = 0; i < n; ++i)
    {
        if (order.m_bText && i + kAhead < n)
            __builtin_prefetch(order.Text(i + kAhead));
        keyed[(size_t)i] = {order.Key(i), i};
    }
    return keyed;
}

void sql_splitkeyed(const std::vector<CKeyedRow>& keyed, int32_t* index, uint64_t* keys)
{
    for (size_t i = 0; i < keyed.size(); ++i)
    {
        index[i] = keyed[i].m_iRow;
        keys[i] = keyed[i].m_key;
    }
}

// Stable: two counting passes over 16 bits each of the integer order keys
// (an integer's key fits 32 bits).  One read of the rows counts both halves;
// the second pass lays the rows straight into the index.
void sql_buildintindex(const CKeyOrder& order, int32_t n, int32_t* index, uint64_t* keys)
{
    constexpr int32_t kSmall = 2048;
    if (n <= kSmall)
    {
        std::vector<CKeyedRow> keyed = sql_keyedrows(order, n);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const CKeyedRow& a, const CKeyedRow& b) { return a.m_key < b.m_key; });
        sql_splitkeyed(keyed, index, keys);
        return;
    }
    std::vector<uint32_t> low(65537);
    std::vector<uint32_t> high(65537);
    std::unique_ptr<uint32_t[]> rowkeys(new uint32_t[(size_t)n]);
    for (int32_t i = 0; i < n; ++i)
    {
        const uint32_t key = (uint32_t)order.Key(i);
        rowkeys[(size_t)i] = key;
        ++low[(key & 0xFFFF) + 1];
        ++high[(key >> 16) + 1];
    }
    for (size_t i = 1; i < low.size(); ++i)
    {
        low[i] += low[i - 1];
        high[i] += high[i - 1];
    }
    std::unique_ptr<int32_t[]> bylow(new int32_t[(size_t)n]);
    for (int32_t i = 0; i < n; ++i)
        bylow[low[rowkeys[(size_t)i] & 0xFFFF]++] = i;
    for (int32_t j = 0; j < n; ++j)
    {
        const int32_t row = bylow[(size_t)j];
        const uint32_t key = rowkeys[(size_t)row];
        const uint32_t at = high[key >> 16]++;
        index[at] = row;
        keys[at] = key;
    }
}

// Reorders one group of equal texts inside its range of the index.  The range
// holds the group's rows in row order, that is in the order they were
// inserted; the row that went in i-th took place[row] among the i before it.
void sql_placegroup(int32_t* range, int32_t count, const std::vector<int32_t>& place)
{
    constexpr int32_t kSmallGroup = 32;
    if (count <= kSmallGroup)
    {
        // Moving rows up only overwrites slots whose rows were already read.
        for (int32_t i = 1; i < count; ++i)
        {
            int32_t row = range[i];
            int32_t at = place[(size_t)row];
            memmove(range + at + 1, range + at, (size_t)(i - at) * sizeof *range);
            range[at] = row;
        }
        return;
    }
    // Later insertions push earlier ones back: walking the rows backwards,
    // each takes the (place + 1)-th slot not yet taken.
    std::vector<int32_t> members(range, range + count);
    CCountTree freeslots((size_t)count);
    for (int32_t i = 0; i < count; ++i)
        freeslots.Add((size_t)i, 1);
    for (int32_t i = count - 1; i >= 0; --i)
    {
        size_t slot = freeslots.Find(place[(size_t)members[(size_t)i]] + 1);
        range[slot] = members[(size_t)i];
        freeslots.Add(slot, -1);
    }
}

void sql_buildstringindex(const CKeyOrder& order, int32_t n, int32_t* index, uint64_t* keys)
{
    auto compare = [&](const CKeyedRow& a, const CKeyedRow& b) {
        if (a.m_key != b.m_key)
            return a.m_key < b.m_key ? -1 : 1;
        return order.Compare(a.m_key, order.Text(a.m_iRow), b.m_key, b.m_iRow);
    };
    std::vector<int32_t> group((size_t)n);   // per row, its group of equal texts
    std::vector<int32_t> start;              // per group, its first place in the index
    {
        // A stable sort leaves each group's rows in row order.
        std::vector<CKeyedRow> sorted = sql_keyedrows(order, n);
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const CKeyedRow& a, const CKeyedRow& b) { return compare(a, b) < 0; });
        for (int32_t i = 0; i < n; ++i)
        {
            if (i == 0 || compare(sorted[(size_t)i - 1], sorted[(size_t)i]) != 0)
                start.push_back(i);
            group[(size_t)sorted[(size_t)i].m_iRow] = (int32_t)start.size() - 1;
        }
        sql_splitkeyed(sorted, index, keys);
    }
    // Distinct texts leave nothing to replay.
    if ((int32_t)start.size() == n)
        return;
    start.push_back(n);
    // Replay the insertions by counts: place of each row within its group.
    // Equal texts have equal order keys, so reordering a group's rows leaves
    // the keys beside them right.
    const size_t groups = start.size() - 1;
    std::vector<int32_t> place((size_t)n);
    std::vector<int32_t> seen(groups, 0);
    CCountTree inserted(groups);
    for (int32_t row = 0; row < n; ++row)
    {
        int32_t g = group[(size_t)row];
        int32_t first = inserted.Prefix((size_t)g);
        place[(size_t)row] = sql_walkplace(row, first, seen[(size_t)g]) - first;
        ++seen[(size_t)g];
        inserted.Add((size_t)g, 1);
    }
    for (size_t g = 0; g < groups; ++g)
        if (start[g + 1] - start[g] > 1)
            sql_placegroup(index + start[g], start[g + 1] - start[g], place);
}

} // namespace

void sql_rebuildindex(sql_database*, sql_table* table, sql_column* column)
{
    const int32_t n = table->rowcount > 0 ? table->rowcount : 0;
    CKeyOrder order{table->rows, (size_t)table->columncount, (size_t)column->position,
                    column->type == SQL_TYPE_STRING};
    std::vector<int32_t> index((size_t)n);
    std::vector<uint64_t> keys((size_t)n);
    if (order.m_bText)
        sql_buildstringindex(order, n, index.data(), keys.data());
    else
        sql_buildintindex(order, n, index.data(), keys.data());
    sql_loadindex(column, index.data(), keys.data(), n);
    column->stale = 0;
}

// ---- Cells written in place ----
//
// An assignment moves the row's one entry from its old key to its new one
// rather than leaving the whole index to be rebuilt. The index must still
// hold exactly what a rebuild gives:
//  - integer keys: equal keys lie in row order, so the entry goes where its
//    key and row number place it;
//  - string keys: a group of equal texts lies in the order its insertions,
//    replayed in row order, give, and that order depends on how many rows
//    before each member were less and how many equal. The groups the row
//    leaves and joins are replayed; a group between the old and new texts
//    whose order could move, or a replay too large to be cheap, leaves the
//    index stale as before.

namespace
{

// Removes the entry at place at (inside the subtree); children left empty
// are freed and their slots closed.
void sql_removenode(void* node, int32_t height, int32_t at)
{
    if (height == 0)
    {
        auto* leaf = (CIndexLeaf*)node;
        int32_t move = leaf->m_iCount - at - 1;
        memmove(leaf->m_aKeys + at, leaf->m_aKeys + at + 1, (size_t)move * sizeof(uint64_t));
        memmove(leaf->m_aRows + at, leaf->m_aRows + at + 1, (size_t)move * sizeof(int32_t));
        --leaf->m_iCount;
        return;
    }
    auto* inner = (CIndexInner*)node;
    int32_t i = 0;
    int32_t base = 0;
    while (i < inner->m_iCount - 1 && at >= base + inner->m_aSizes[i])
        base += inner->m_aSizes[i++];
    void* child = inner->m_aChildren[i];
    sql_removenode(child, height - 1, at - base);
    if (--inner->m_aSizes[i] > 0)
    {
        sql_firstentry(child, height - 1, &inner->m_aKeys[i], &inner->m_aFirstRows[i]);
        return;
    }
    sql_freenode(child, height - 1);
    int32_t move = inner->m_iCount - i - 1;
    memmove(inner->m_aSizes + i, inner->m_aSizes + i + 1, (size_t)move * sizeof(int32_t));
    memmove(inner->m_aKeys + i, inner->m_aKeys + i + 1, (size_t)move * sizeof(uint64_t));
    memmove(inner->m_aFirstRows + i, inner->m_aFirstRows + i + 1, (size_t)move * sizeof(int32_t));
    memmove(inner->m_aChildren + i, inner->m_aChildren + i + 1, (size_t)move * sizeof(void*));
    --inner->m_iCount;
}

// Removes the entry at place at.
void sql_removeentry(sql_index* index, int32_t at)
{
    sql_dropfinger(index);
    if (index->size == 1)
    {
        // The last entry: the root becomes an empty leaf, made before
        // anything changes.
        auto* empty = new CIndexLeaf;
        empty->m_iCount = 0;
        sql_freenode(index->root, index->height);
        index->root = empty;
        index->height = 0;
        index->size = 0;
        return;
    }
    sql_removenode(index->root, index->height, at);
    --index->size;
}

int32_t sql_rowatplace(sql_index* index, int32_t at)
{
    const CIndexLeaf* leaf = sql_leafat(index, at);
    return leaf->m_aRows[at - index->fingerstart];
}

// Puts row at place at without moving any entry; the nodes above keep the
// first row of each child.
void sql_setrowat(sql_index* index, int32_t at, int32_t row)
{
    int32_t base = 0;
    CIndexLeaf* leaf = DescendToPlace(index, at, &base, [&](CIndexInner* inner, int32_t i, int32_t start) {
        if (start == at)
            inner->m_aFirstRows[i] = row;
    });
    leaf->m_aRows[at - base] = row;
}

// Entries before (key, row) in an integer index, whose equal keys lie in row
// order: one descent decides by key and row together.
int32_t sql_pairrank(sql_index* index, uint64_t key, int32_t row)
{
    auto before = [&](uint64_t entry, int32_t entryrow) {
        return entry < key || (entry == key && entryrow < row);
    };
    CIndexLeaf* leaf = nullptr;
    int32_t leafRank = 0;
    return RankWhere(index, before, &leaf, &leafRank);
}

constexpr int32_t kReplayMembers = 64;    // the largest group replayed
constexpr int32_t kReplayBefore = 256;    // the most entries before a group replayed
constexpr int32_t kBetweenScan = 64;      // the most entries checked between two texts

// Lays the group of equal texts at places [start, start + count) in the
// order a rebuild gives it; false (nothing changed) when that would cost too
// much.
bool sql_replaygroup(sql_index* index, int32_t start, int32_t count)
{
    if (count < 2)
        return true;
    if (count > kReplayMembers || start > kReplayBefore)
        return false;
    int32_t members[kReplayMembers];
    for (int32_t i = 0; i < count; ++i)
        members[i] = sql_rowatplace(index, start + i);
    std::sort(members, members + count);
    std::vector<int32_t> before((size_t)start);
    for (int32_t at = 0; at < start; ++at)
        before[(size_t)at] = sql_rowatplace(index, at);
    std::sort(before.begin(), before.end());
    int32_t order[kReplayMembers];
    for (int32_t i = 0; i < count; ++i)
    {
        const int32_t row = members[i];
        const int32_t less =
            (int32_t)(std::lower_bound(before.begin(), before.end(), row) - before.begin());
        const int32_t at = sql_walkplace(row, less, i) - less;
        memmove(order + at + 1, order + at, (size_t)(i - at) * sizeof *order);
        order[at] = row;
    }
    for (int32_t i = 0; i < count; ++i)
        sql_setrowat(index, start + i, order[i]);
    sql_dropfinger(index);
    return true;
}

// True when every group of equal texts in [first, end) has one entry.
bool sql_singlesbetween(sql_index* index, const CKeyOrder& order, int32_t first, int32_t end)
{
    if (end - first > kBetweenScan)
        return false;
    for (int32_t at = first + 1; at < end; ++at)
    {
        const CIndexLeaf* leaf = sql_leafat(index, at - 1);
        const int32_t i = at - 1 - index->fingerstart;
        const uint64_t key = leaf->m_aKeys[i];
        const int32_t row = leaf->m_aRows[i];
        leaf = sql_leafat(index, at);
        const int32_t j = at - index->fingerstart;
        if (order.Compare(key, order.Text(row), leaf->m_aKeys[j], leaf->m_aRows[j]) == 0)
            return false;
    }
    return true;
}

// The place of row's entry among [first, end), or -1.
int32_t sql_findrowin(sql_index* index, int32_t first, int32_t end, int32_t row)
{
    for (int32_t at = first; at < end; ++at)
        if (sql_rowatplace(index, at) == row)
            return at;
    return -1;
}

// Moves row's entry of a current integer index from its cell's key to
// value's, writing the cell; false (nothing changed) when the entry is not
// where its key says.
bool sql_moveintentry(sql_index* index, int32_t row, sql_cell* cell, sql_cell value)
{
    const uint64_t oldkey = sql_intorderkey(sql_cellint(*cell));
    const uint64_t newkey = sql_intorderkey(sql_cellint(value));
    const int32_t at = sql_pairrank(index, oldkey, row);
    if (at >= index->size || sql_rowatplace(index, at) != row)
        return false;
    sql_removeentry(index, at);
    *cell = value;
    sql_insertentry(index, sql_pairrank(index, newkey, row), newkey, row);
    return true;
}

// The same for a string index: 1 done, 0 nothing changed, -1 the entry moved
// but a group's order could not be laid (the index must be rebuilt).
int32_t sql_movetextentry(sql_index* index, const CKeyOrder& order, int32_t row, sql_cell* cell,
                          sql_cell value)
{
    const char* oldtext = sql_celltext(*cell);
    const char* newtext = sql_celltext(value);
    const uint64_t oldkey = sql_textorderkey(oldtext);
    const uint64_t newkey = sql_textorderkey(newtext);
    const int32_t n = index->size;
    int32_t oldfirst;
    int32_t oldend;
    sql_equalrange(index, order, oldkey, oldtext, n, &oldfirst, &oldend);
    const int c = oldkey != newkey ? (oldkey < newkey ? -1 : 1)
                                   : sql_textcmp(oldtext, newtext);
    if (c == 0)
    {
        // The same group: its members and their order stay.
        *cell = value;
        return 1;
    }
    if (oldend - oldfirst > kReplayMembers)
        return 0;
    const int32_t at = sql_findrowin(index, oldfirst, oldend, row);
    if (at < 0)
        return 0;
    // Groups strictly between the two texts count one more or one fewer
    // lesser row for their later members; only single entries are sure to
    // keep their order.
    int32_t newfirst;
    int32_t newend;
    sql_equalrange(index, order, newkey, newtext, n, &newfirst, &newend);
    if (c < 0 ? !sql_singlesbetween(index, order, oldend, newfirst)
              : !sql_singlesbetween(index, order, newend, oldfirst))
        return 0;
    sql_removeentry(index, at);
    *cell = value;
    // The row joins its new group first; the replay puts it in its place.
    sql_equalrange(index, order, newkey, newtext, index->size, &newfirst, &newend);
    sql_insertentry(index, newfirst, newkey, row);
    if (!sql_replaygroup(index, newfirst, newend - newfirst + 1))
        return -1;
    sql_equalrange(index, order, oldkey, oldtext, index->size, &oldfirst, &oldend);
    // Taking out the group's last insertion leaves the order before it.
    bool later = false;
    for (int32_t place = oldfirst; place < oldend && !later; ++place)
        later = sql_rowatplace(index, place) > row;
    if (later && !sql_replaygroup(index, oldfirst, oldend - oldfirst))
        return -1;
    return 1;
}

} // namespace

void sql_indexsetcell(sql_table* table, sql_column* column, int32_t row, sql_cell* cell,
                      sql_cell value)
{
    sql_index* index = sql_tree(column->index);
    const bool text = column->type == SQL_TYPE_STRING;
    if (index != nullptr && !column->stale && table != nullptr && table->walks == 0 && row >= 0 &&
        row < index->size && index->size == table->rowcount &&
        index->type == (text ? SQL_TYPE_STRING : SQL_TYPE_INT))
    {
        CKeyOrder order{table->rows, (size_t)table->columncount, (size_t)column->position, text};
        try
        {
            if (text ? sql_movetextentry(index, order, row, cell, value) > 0
                     : sql_moveintentry(index, row, cell, value))
                return;
        }
        catch (const std::bad_alloc&)
        {
            // The entry may be half moved: a rebuild sets it right.
        }
    }
    *cell = value;
    column->stale = 1;
}
