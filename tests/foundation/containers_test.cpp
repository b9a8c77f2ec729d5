// Lists, arrays and the string map.
#include "foundation/MapStringToString.h"
#include "foundation/PooledNew.h"
#include "foundation/PtrArray.h"
#include "foundation/PtrList.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

namespace {

void* P(intptr_t n)
{
    return reinterpret_cast<void*>(n);
}

std::vector<intptr_t> Items(CPtrList& list)
{
    std::vector<intptr_t> out;
    for (POSITION pos = list.GetHeadPosition(); pos != nullptr;)
        out.push_back(reinterpret_cast<intptr_t>(list.GetNext(pos)));
    return out;
}

using Ints = std::vector<intptr_t>;

struct CPooledShape {
    OSTREL_POOLED_NEW(CPooledShape)
    virtual ~CPooledShape() = default;
    int32_t m_nTag = 0;
};

// Larger than the pool's elements: it must never be carved from the pool.
struct CWideShape : CPooledShape {
    int32_t m_aFill[64] = {};
};

} // namespace

TEST(CPtrList, NodesComeFromBlocksInAddressOrder)
{
    CPtrList list(10);
    std::vector<char*> nodes;
    for (int i = 0; i < 11; i++)
        nodes.push_back(reinterpret_cast<char*>(list.AddTail(P(i))));
    const ptrdiff_t stride = nodes[1] - nodes[0];
    EXPECT_EQ(stride, ptrdiff_t(3 * sizeof(void*)));
    for (int i = 1; i < 10; i++)
        EXPECT_EQ(nodes[size_t(i)] - nodes[size_t(i - 1)], stride);
    EXPECT_FALSE(nodes[10] > nodes[0] && nodes[10] < nodes[9] + stride);  // a second block

    // A freed node is the next one handed out.
    POSITION pos5 = list.FindIndex(5);
    list.RemoveAt(pos5);
    EXPECT_EQ(list.AddHead(P(99)), pos5);
    EXPECT_EQ(list.GetCount(), 11);
}

TEST(CPtrList, LinksAndSearches)
{
    CPtrList list;
    EXPECT_EQ(list.FindIndex(0), nullptr);
    list.AddTail(P(2));
    list.AddHead(P(1));
    list.InsertAfter(nullptr, P(4));             // null: at the tail
    list.InsertBefore(nullptr, P(0));            // null: at the head
    list.InsertBefore(list.FindIndex(3), P(3));
    list.InsertAfter(list.GetTailPosition(), P(5));
    EXPECT_EQ(Items(list), (Ints{0, 1, 2, 3, 4, 5}));
    EXPECT_EQ(list.FindIndex(6), nullptr);
    EXPECT_EQ(list.FindIndex(-1), nullptr);

    list.AddTail(P(2));
    POSITION first = list.Find(P(2));
    EXPECT_EQ(first, list.FindIndex(2));
    EXPECT_EQ(list.Find(P(2), first), list.FindIndex(6));
    EXPECT_EQ(list.Find(P(7)), nullptr);

    EXPECT_EQ(list.RemoveHead(), P(0));
    EXPECT_EQ(list.RemoveTail(), P(2));
    list.RemoveAt(list.GetTailPosition());
    EXPECT_EQ(Items(list), (Ints{1, 2, 3, 4}));
    POSITION pos = list.GetTailPosition();
    EXPECT_EQ(list.GetPrev(pos), P(4));
    EXPECT_EQ(list.GetPrev(pos), P(3));

    CPtrList other;
    other.AddTail(P(8));
    other.AddTail(P(9));
    list.AddHead(&other);
    list.AddTail(&other);
    EXPECT_EQ(Items(list), (Ints{8, 9, 1, 2, 3, 4, 8, 9}));

    while (!list.IsEmpty())
        list.RemoveHead();
    EXPECT_EQ(list.GetHeadPosition(), nullptr);
    EXPECT_EQ(list.GetTailPosition(), nullptr);
    list.AddTail(P(1));  // usable again after it gave its blocks back
    EXPECT_EQ(Items(list), (Ints{1}));
}

TEST(CTypedPtrList, TypedElementsAndDeleteAll)
{
    CTypedPtrList<std::string*> list;
    list.AddTail(new std::string("b"));
    list.AddHead(new std::string("a"));
    POSITION pos = list.GetHeadPosition();
    EXPECT_EQ(*list.GetNext(pos), "a");
    EXPECT_EQ(*list.GetAt(pos), "b");
    list.DeleteAll();  // the sanitizer reports a leak otherwise
    EXPECT_TRUE(list.IsEmpty());

    CTypedPtrList<intptr_t> ids;
    ids.AddTail(7);
    EXPECT_EQ(ids.GetHead(), 7);
    EXPECT_EQ(ids.RemoveHead(), 7);
}

TEST(CStringList, NodesHoldSharedCopies)
{
    CString s("shared text");
    {
        CStringList list;
        list.AddTail(s);
        list.AddHead("head");
        list.InsertBefore(list.GetTailPosition(), CString("mid"));
        EXPECT_EQ(s.GetData()->nRefs, 2);

        CStringList more;
        more.AddTail(&list);
        std::vector<std::string> got;
        for (POSITION pos = more.GetHeadPosition(); pos != nullptr;)
            got.emplace_back(more.GetNext(pos));
        EXPECT_EQ(got, (std::vector<std::string>{"head", "mid", "shared text"}));
        EXPECT_EQ(s.GetData()->nRefs, 3);

        list.RemoveAt(list.GetTailPosition());
        EXPECT_EQ(s.GetData()->nRefs, 2);
    }
    EXPECT_EQ(s.GetData()->nRefs, 1);
}

TEST(CMapStringToString, HashAndBuckets)
{
    EXPECT_EQ(CMapStringToString::HashKey("A"), 65u);
    EXPECT_EQ(CMapStringToString::HashKey("ab"), 97u * 33 + 98);
    EXPECT_EQ(CMapStringToString::HashKey("\x81"), 0xFFFFFF81u);  // bytes are signed

    CMapStringToString map;
    EXPECT_EQ(map.GetHashTableSize(), 17u);
    map["A"] = "upper";
    map["a"] = "lower";
    CString v("untouched");
    EXPECT_TRUE(map.Lookup("A", v));
    EXPECT_EQ(v, "upper");
    EXPECT_TRUE(map.Lookup("a", v));
    EXPECT_EQ(v, "lower");
    v = "untouched";
    EXPECT_FALSE(map.Lookup("B", v));
    EXPECT_EQ(v, "untouched");
    EXPECT_EQ(map.GetCount(), 2);
}

TEST(CMapStringToString, IterationOrderByBucketThenNewestFirst)
{
    // G and X land in bucket 3, M in bucket 9, A in bucket 14.
    CMapStringToString map;
    for (const char* key : {"A", "G", "X", "M"})
        map[key] = key;
    std::string order;
    CString key, value;
    for (POSITION pos = map.GetStartPosition(); pos != nullptr;) {
        map.GetNextAssoc(pos, key, value);
        EXPECT_EQ(key, value);
        order += key;
    }
    EXPECT_EQ(order, "XGMA");
}

TEST(CMapStringToString, RemovingAndEmptying)
{
    CMapStringToString map;
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    EXPECT_FALSE(map.RemoveKey("x"));
    EXPECT_EQ(map["new"], "");  // created empty
    map.SetAt("G", "1");
    map.SetAt("X", "2");
    EXPECT_TRUE(map.RemoveKey("G"));  // the older of a shared bucket
    EXPECT_FALSE(map.RemoveKey("G"));
    CString v;
    EXPECT_TRUE(map.Lookup("X", v));
    EXPECT_TRUE(map.RemoveKey("X"));
    EXPECT_TRUE(map.RemoveKey("new"));
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.GetStartPosition(), nullptr);
    map["again"] = "ok";  // the table is made anew after the last removal
    EXPECT_TRUE(map.Lookup("again", v));
    EXPECT_EQ(v, "ok");
}

struct GrowCase {
    int nStartSize;  // SetSize from an empty array
    int nShrinkTo;   // then down to this size
    int nGrowBy;
    int nNewSize;
    int nAlloc;      // allocated after SetSize(nNewSize)
};

class CPtrArrayGrowth : public ::testing::TestWithParam<GrowCase> {};

TEST_P(CPtrArrayGrowth, AllocatedSize)
{
    const GrowCase& c = GetParam();
    CPtrArray a;
    a.SetSize(c.nStartSize);
    a.SetSize(c.nShrinkTo, c.nGrowBy);
    for (int i = 0; i < c.nShrinkTo; i++)
        a[i] = P(i + 1);
    a.SetSize(c.nNewSize);
    EXPECT_EQ(a.GetSize(), c.nNewSize);
    EXPECT_EQ(a.GetAllocSize(), c.nAlloc);
    for (int i = 0; i < std::min(c.nShrinkTo, c.nNewSize); i++)
        ASSERT_EQ(a[i], P(i + 1));
    for (int i = c.nShrinkTo; i < c.nNewSize; i++)
        ASSERT_EQ(a[i], nullptr) << i;
}

INSTANTIATE_TEST_SUITE_P(Steps, CPtrArrayGrowth,
                         ::testing::Values(GrowCase{4, 3, 0, 5, 8},        // 4 + 4
                                           GrowCase{100, 100, 0, 101, 112},
                                           GrowCase{4, 2, 0, 4, 4},        // within room: zeroed
                                           GrowCase{8, 8, 0, 40, 40},      // the size wins over the step
                                           GrowCase{10000, 10000, 0, 10001, 11024},
                                           GrowCase{4, 4, 10, 5, 14},
                                           GrowCase{0, 0, 0, 3, 3}));

TEST(CPtrArray, InsertAndRemove)
{
    CPtrArray a;
    a.Add(P(1));
    a.Add(P(2));
    EXPECT_EQ(a.Add(P(3)), 2);
    a.InsertAt(10, P(7));
    EXPECT_EQ(a.GetSize(), 11);
    for (int i = 3; i < 10; i++)
        EXPECT_EQ(a[i], nullptr);
    EXPECT_EQ(a[10], P(7));

    a.InsertAt(1, P(9), 2);
    EXPECT_EQ(a.GetSize(), 13);
    EXPECT_EQ(a[0], P(1));
    EXPECT_EQ(a[1], P(9));
    EXPECT_EQ(a[2], P(9));
    EXPECT_EQ(a[3], P(2));
    a.RemoveAt(1, 2);
    EXPECT_EQ(a.GetSize(), 11);
    EXPECT_EQ(a[1], P(2));
    EXPECT_EQ(a[10], P(7));
    a.SetSize(0);
    EXPECT_EQ(a.GetAllocSize(), 0);
}

TEST(CArchiveFileArray, RecordsGrowZeroFilled)
{
    struct CRecord {
        const char* pszName;
        int32_t aFields[4];
    };
    CArchiveFileArray<CRecord> a;
    EXPECT_EQ(a.Add(CRecord{"first", {1, 2, 3, 4}}), 0);
    a.SetAtGrow(3, CRecord{"fourth", {5, 6, 7, 8}});
    EXPECT_EQ(a.GetSize(), 4);
    EXPECT_EQ(a.GetAllocSize(), 5);  // 1 + the minimum step of 4
    EXPECT_STREQ(a.ElementAt(0)->pszName, "first");
    EXPECT_EQ(a.ElementAt(1)->pszName, nullptr);
    EXPECT_EQ(a.ElementAt(2)->aFields[3], 0);
    EXPECT_EQ(a.ElementAt(3)->aFields[0], 5);
}

// Pooled objects reuse freed places; a subclass that does not opt in goes to
// the heap, so filling it never reaches a neighbour in the pool, whichever
// pointer it is deleted through.
TEST(CPooledNew, SubclassesOfAnotherSizeStayOutOfThePool)
{
    std::vector<CPooledShape*> shapes;
    for (int i = 0; i < 200; i++) {
        shapes.push_back(i % 3 == 0 ? new CWideShape : new CPooledShape);
        shapes.back()->m_nTag = i;
    }
    for (CPooledShape* pShape : shapes)
        if (auto* pWide = dynamic_cast<CWideShape*>(pShape))
            std::fill(std::begin(pWide->m_aFill), std::end(pWide->m_aFill), -1);
    for (int i = 0; i < 200; i++)
        EXPECT_EQ(shapes[size_t(i)]->m_nTag, i);
    CPooledShape* pFreed = shapes[1];
    delete pFreed;
    shapes[1] = new CPooledShape;
    EXPECT_EQ(shapes[1], pFreed);
    for (CPooledShape* pShape : shapes)
        delete pShape;
}
