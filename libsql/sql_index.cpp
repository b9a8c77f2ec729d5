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

struct sql_index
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

// Entries of the subtree whose key is below the probe (upper: not above it).
int32_t sql_rank(const sql_index* index, const CKeyOrder& order, uint64_t key, const char* text,
                 bool upper)
{
    auto before = [&](uint64_t entry, int32_t row) {
        int c = order.Compare(key, text, entry, row);
        return upper ? c >= 0 : c > 0;
    };
    const void* node = index->root;
    int32_t rank = 0;
    for (int32_t height = index->height; height > 0; --height)
    {
        auto* inner = (const CIndexInner*)node;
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
    auto* leaf = (const CIndexLeaf*)node;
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
    return rank + low;
}

// The leaf that holds place at (0 <= at < size), remembered as the finger.
const CIndexLeaf* sql_leafat(sql_index* index, int32_t at)
{
    if (index->finger != nullptr && at >= index->fingerstart &&
        at < index->fingerstart + index->finger->m_iCount)
        return index->finger;
    void* node = index->root;
    int32_t base = 0;
    for (int32_t height = index->height; height > 0; --height)
    {
        auto* inner = (CIndexInner*)node;
        int32_t i = 0;
        while (i < inner->m_iCount - 1 && at >= base + inner->m_aSizes[i])
            base += inner->m_aSizes[i++];
        node = inner->m_aChildren[i];
    }
    index->finger = (CIndexLeaf*)node;
    index->fingerstart = base;
    return index->finger;
}

// Builds the tree over entries already in order, leaves filled.
void sql_loadtree(sql_index* index, const int32_t* order, int32_t n, const CKeyOrder& keys)
{
    std::vector<void*> level;
    for (int32_t at = 0; at < n || level.empty(); at += kLeafEntries)
    {
        auto* leaf = new CIndexLeaf;
        leaf->m_iCount = std::min(kLeafEntries, n - at);
        for (int32_t i = 0; i < leaf->m_iCount; ++i)
        {
            leaf->m_aRows[i] = order[at + i];
            leaf->m_aKeys[i] = keys.Key(order[at + i]);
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
    index->finger = nullptr;
}

CKeyOrder sql_keyorder(const sql_index* index, const sql_cell* rows, int32_t columns,
                       int32_t position)
{
    return CKeyOrder{rows, (size_t)columns, (size_t)position, index->type == SQL_TYPE_STRING};
}

// The places [first, end) of the entries equal to the probe, among the
// first n.
void sql_equalrange(sql_index* index, const CKeyOrder& order, uint64_t key, const char* text,
                    int32_t n, int32_t* first, int32_t* end)
{
    *first = std::min(sql_rank(index, order, key, text, false), n);
    *end = std::min(sql_rank(index, order, key, text, true), n);
}

int32_t sql_valid(const sql_indexref& index, int32_t n)
{
    return std::min(n, index.tree->size);
}

int32_t sql_findkey(sql_indexref index, int32_t n, const CKeyOrder& order, uint64_t key,
                    const char* text)
{
    n = sql_valid(index, n);
    int32_t first;
    int32_t end;
    sql_equalrange(index.tree, order, key, text, n, &first, &end);
    return end > first ? sql_walkplace(n, first, end - first) : -1;
}

int32_t sql_lowerkey(sql_indexref index, int32_t n, const CKeyOrder& order, uint64_t key,
                     const char* text)
{
    n = sql_valid(index, n);
    return n <= 0 ? -1 : std::min(sql_rank(index.tree, order, key, text, false), n);
}

int32_t sql_upperkey(sql_indexref index, int32_t n, const CKeyOrder& order, uint64_t key,
                     const char* text)
{
    n = sql_valid(index, n);
    return n <= 0 ? -1 : std::min(sql_rank(index.tree, order, key, text, true), n) - 1;
}

} // namespace

int32_t sql_indexref::operator[](int32_t at) const
{
    if (tree == nullptr || at < 0 || at >= tree->size)
        return at;
    const CIndexLeaf* leaf = sql_leafat(tree, at);
    return leaf->m_aRows[at - tree->fingerstart];
}

int32_t sql_indexfindint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                         int32_t position, int32_t value)
{
    return sql_findkey(index, n, sql_keyorder(index.tree, rows, columns, position),
                       sql_intorderkey(value), nullptr);
}

int32_t sql_indexfindstring(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                            int32_t position, const char* text)
{
    return sql_findkey(index, n, sql_keyorder(index.tree, rows, columns, position),
                       sql_textorderkey(text), text);
}

int32_t sql_indexlowerint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value)
{
    return sql_lowerkey(index, n, sql_keyorder(index.tree, rows, columns, position),
                        sql_intorderkey(value), nullptr);
}

int32_t sql_indexlowerstring(sql_indexref index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text)
{
    return sql_lowerkey(index, n, sql_keyorder(index.tree, rows, columns, position),
                        sql_textorderkey(text), text);
}

int32_t sql_indexupperint(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position, int32_t value)
{
    return sql_upperkey(index, n, sql_keyorder(index.tree, rows, columns, position),
                        sql_intorderkey(value), nullptr);
}

int32_t sql_indexupperstring(sql_indexref index, int32_t n, const sql_cell* rows,
                             int32_t columns, int32_t position, const char* text)
{
    return sql_upperkey(index, n, sql_keyorder(index.tree, rows, columns, position),
                        sql_textorderkey(text), text);
}

// The walk of the array form, reading places through the tree: the keys of
// a unique column need not be distinct, so no shortcut gives the same place.
int32_t sql_nextuniquekey(sql_indexref index, int32_t n, const sql_cell* rows, int32_t columns,
                          int32_t position)
{
    n = sql_valid(index, n);
    int32_t low = 0;
    int32_t high = n - 1;
    while (low <= high)
    {
        int32_t middle = (low + high) >> 1;
        int32_t row = index[middle];
        if (sql_cellint(rows[(size_t)row * (size_t)columns + (size_t)position]) > middle)
            high = middle - 1;
        else
            low = middle + 1;
    }
    return low;
}

void sql_indexassign(sql_column* column, const int32_t* order, int32_t n, const sql_cell* rows,
                     int32_t columns)
{
    auto* index = new sql_index{};
    index->type = column->type == SQL_TYPE_STRING ? SQL_TYPE_STRING : SQL_TYPE_INT;
    try
    {
        sql_loadtree(index, order, n, sql_keyorder(index, rows, columns, column->position));
    }
    catch (...)
    {
        delete index;
        throw;
    }
    sql_freeindex(column);
    column->index.tree = index;
}

void sql_indexadd(sql_column* column, int32_t n, const sql_cell* rows, int32_t columns,
                  int32_t row)
{
    sql_index* index = column->index.tree;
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
        index = column->index.tree;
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
    index->finger = nullptr;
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

void sql_freeindex(sql_column* column)
{
    sql_index* index = column->index.tree;
    if (index == nullptr)
        return;
    sql_freenode(index->root, index->height);
    delete index;
    column->index.tree = nullptr;
}
