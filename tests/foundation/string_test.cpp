// Buffers, pools, sharing and the core operations of CString.
#include "foundation/CString.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

const CStringData* EmptyData()
{
    static const CString s_empty;
    return s_empty.GetData();
}

std::string StringBytes(const CString& s)
{
    return std::string(static_cast<const char*>(s), size_t(s.GetLength()));
}

} // namespace

TEST(CStringEmpty, EveryEmptyStringPointsAtTheSharedBuffer)
{
    const char* pNull = nullptr;
    CString a;
    CString b(pNull);
    CString c("");
    CString d("xyz", 0);
    CString e('x', 0);
    for (const CString* p : {&a, &b, &c, &d, &e}) {
        EXPECT_EQ(p->GetData(), EmptyData());
        EXPECT_EQ(p->GetLength(), 0);
        EXPECT_EQ(p->GetAllocLength(), 0);
    }
    EXPECT_EQ(EmptyData()->nRefs, -1);
}

TEST(CStringEmpty, CopiesOfEmptyNeverShareByReference)
{
    CString empty;
    CString copy(empty);
    EXPECT_EQ(copy.GetData(), EmptyData());
    EXPECT_EQ(EmptyData()->nRefs, -1);

    // A target that owns a buffer keeps it, at length 0.
    CString owner("abc");
    const CStringData* pOwn = owner.GetData();
    owner = empty;
    EXPECT_EQ(owner.GetData(), pOwn);
    EXPECT_EQ(owner.GetLength(), 0);
    EXPECT_EQ(owner.GetAllocLength(), 4);
}

TEST(CStringEmpty, ResourceNumberCastToTextGivesEmpty)
{
    CString s(reinterpret_cast<const char*>(uintptr_t(42)));
    EXPECT_EQ(s.GetData(), EmptyData());
    CString t("kept");
    EXPECT_FALSE(t.LoadString(7));
    EXPECT_EQ(t.GetLength(), 0);
}

struct PoolCase {
    int nLength;
    int nAlloc;
};

class CStringPool : public ::testing::TestWithParam<PoolCase> {};

TEST_P(CStringPool, LengthChoosesCapacity)
{
    const PoolCase& c = GetParam();
    CString s('q', c.nLength);
    EXPECT_EQ(s.GetLength(), c.nLength);
    EXPECT_EQ(s.GetAllocLength(), c.nAlloc);
    EXPECT_EQ(static_cast<const char*>(s)[c.nLength], '\0');
}

INSTANTIATE_TEST_SUITE_P(Boundaries, CStringPool,
                         ::testing::Values(PoolCase{0, 0}, PoolCase{1, 4}, PoolCase{4, 4}, PoolCase{5, 8},
                                           PoolCase{16, 16}, PoolCase{17, 32}, PoolCase{64, 64},
                                           PoolCase{65, 128}, PoolCase{512, 512}, PoolCase{513, 768},
                                           PoolCase{768, 768}, PoolCase{769, 769}, PoolCase{5000, 5000}));

TEST(CStringPoolReuse, LastFreedElementIsReusedFirst)
{
    const CStringData* pFirst;
    {
        CString a("twelve chars");
        CString b(a);
        pFirst = a.GetData();
    }
    CString c("another 16 pool");
    EXPECT_EQ(c.GetData(), pFirst);
    EXPECT_EQ(c.GetAllocLength(), 16);
}

TEST(CStringSharing, CopyOnWriteSeparatesOnlyTheChangedCopy)
{
    CString a("hello");
    CString b(a);
    EXPECT_EQ(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetData()->nRefs, 2);

    b.SetAt(0, 'j');
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(b, "jello");
    EXPECT_NE(a.GetData(), b.GetData());
    EXPECT_EQ(a.GetData()->nRefs, 1);

    CString c;
    c = a;
    const CStringData* pShared = c.GetData();
    c = a;  // same characters: nothing changes
    EXPECT_EQ(c.GetData(), pShared);
    EXPECT_EQ(a.GetData()->nRefs, 2);
    c += "!";
    EXPECT_EQ(a, "hello");
    EXPECT_EQ(c, "hello!");
}

TEST(CStringSharing, InterlockedCountsSurviveTwoThreads)
{
    CString shared('z', 200);
    auto churn = [&shared] {
        for (int i = 0; i < 100000; i++) {
            CString copy(shared);
            CString other;
            other = copy;
        }
    };
    std::thread t1(churn);
    std::thread t2(churn);
    t1.join();
    t2.join();
    EXPECT_EQ(shared.GetData()->nRefs, 1);
}

TEST(CStringAppend, GrowsOnlyPastThePoolCapacity)
{
    CString s("abc");
    const CStringData* p3 = s.GetData();
    s += 'd';  // length 3 in a 4-character buffer: in place
    EXPECT_EQ(s.GetData(), p3);
    s += 'e';  // length 4 full: moves to the 8 pool
    EXPECT_EQ(s.GetAllocLength(), 8);
    EXPECT_EQ(s, "abcde");

    CString big('x', 768);
    big += "y";
    EXPECT_EQ(big.GetAllocLength(), 769);
    big += "z";
    EXPECT_EQ(big.GetAllocLength(), 770);  // no reserve past the pools
}

TEST(CStringAppend, AppendingToItselfAndSharedBuffers)
{
    CString s("abcd");
    s += s;
    EXPECT_EQ(s, "abcdabcd");
    CString t("ab");
    CString u(t);
    u += "c";  // shared: rebuilt, the other copy keeps its text
    EXPECT_EQ(t, "ab");
    EXPECT_EQ(u, "abc");
}

TEST(CStringConcat, OperatorsBuildNewStrings)
{
    CString a("ab");
    EXPECT_EQ(a + CString("cd"), "abcd");
    EXPECT_EQ(a + "cd", "abcd");
    EXPECT_EQ("cd" + a, "cdab");
    EXPECT_EQ(a + 'c', "abc");
    EXPECT_EQ('c' + a, "cab");
    EXPECT_EQ((CString() + "").GetData(), EmptyData());
}

TEST(CStringCounted, KeepsZeroBytesButComparesAsText)
{
    CString s("ab\0cd", 5);
    EXPECT_EQ(s.GetLength(), 5);
    EXPECT_EQ(StringBytes(s), std::string("ab\0cd", 5));
    EXPECT_EQ(s.Compare("ab"), 0);
    EXPECT_TRUE(s == "ab");
    CString t(s);
    EXPECT_EQ(StringBytes(t), std::string("ab\0cd", 5));
}

TEST(CStringCompare, UnsignedBytesAndCase)
{
    EXPECT_LT(CString("a").Compare("b"), 0);
    EXPECT_GT(CString("\xe9").Compare("z"), 0);  // bytes compare unsigned
    EXPECT_EQ(CString("abc").Compare("abc"), 0);
    EXPECT_NE(CString("abc").Compare("ABC"), 0);
    EXPECT_EQ(CString("abc").CompareNoCase("ABC"), 0);
    EXPECT_TRUE(CString("x") != "y");
    EXPECT_TRUE("x" == CString("x"));
}

TEST(CStringAssign, CharacterTextAndEmpty)
{
    CString s;
    s = '\0';
    EXPECT_EQ(s.GetLength(), 1);
    s = static_cast<const char*>(nullptr);
    EXPECT_EQ(s.GetLength(), 0);

    CString owned("abc");
    owned = "";
    const CStringData* pOwn = owned.GetData();
    EXPECT_NE(pOwn, EmptyData());
    owned.Empty();  // already length 0: the buffer stays
    EXPECT_EQ(owned.GetData(), pOwn);

    CString tail("abcdef");
    tail = static_cast<const char*>(tail) + 2;  // text from its own buffer
    EXPECT_EQ(tail, "cdef");

    CString full("abc");
    full.Empty();
    EXPECT_EQ(full.GetData(), EmptyData());
}

TEST(CStringBuffer, GetBufferUnsharesAndReleaseBufferMeasures)
{
    CString a('a', 20);
    CString b(a);
    char* p = b.GetBuffer(10);
    EXPECT_EQ(b.GetAllocLength(), 32);
    EXPECT_EQ(b.GetLength(), 20);
    EXPECT_EQ(a.GetData()->nRefs, 1);
    p[5] = '\0';
    b.ReleaseBuffer();
    EXPECT_EQ(b.GetLength(), 5);
    EXPECT_EQ(a.GetLength(), 20);

    CString c;
    char* q = c.GetBufferSetLength(3);
    memcpy(q, "xyz", 3);
    EXPECT_EQ(c, "xyz");
    c.GetBuffer(100);
    EXPECT_EQ(c.GetAllocLength(), 128);
    EXPECT_EQ(c, "xyz");
    c.ReleaseBuffer(2);
    EXPECT_EQ(c, "xy");
}
