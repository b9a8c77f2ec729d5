#include "resource/SaveGame.h"

#include <csignal>
#include <random>
#include <sys/resource.h>

#include <gtest/gtest.h>
#include <zlib.h>

#include "index_fixture.h"
#include "key_writer.h"
#include "resource/Res.h"

namespace {

class SaveGameTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        ASSERT_TRUE(InitResourceManager());
    }
    void TearDown() override
    {
        FreeResObjects();
        ResourceIndexTest::TearDown();
    }

    // Puts bytes into override set 0, as the game does with what it changes.
    static CRes* Put(const char* pszName, int32_t nType, const Bytes& data)
    {
        CResRef resRef;
        resRef = pszName;
        CRes* pRes = GetResObject(resRef, nType, true);
        pRes->SetData(const_cast<uint8_t*>(data.data()), uint32_t(data.size()), 0, true);
        return pRes;
    }

    static Bytes Data(const CRes* pRes)
    {
        return pRes->GetData() ? Bytes(pRes->GetData(), pRes->GetData() + pRes->GetSize()) : Bytes();
    }

    static Bytes FileBytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    // One entry of the container, made by hand.
    static Bytes Entry(const std::string& name, const Bytes& data)
    {
        uLongf nPacked = compressBound(uLong(data.size()));
        Bytes packed(nPacked);
        EXPECT_EQ(compress2(packed.data(), &nPacked, data.data(), uLong(data.size()), 9), Z_OK);
        Bytes out;
        PutU32(out, uint32_t(name.size() + 1));
        out.insert(out.end(), name.begin(), name.end());
        out.push_back(0);
        PutU32(out, uint32_t(data.size()));
        PutU32(out, uint32_t(nPacked));
        out.insert(out.end(), packed.begin(), packed.begin() + long(nPacked));
        return out;
    }

    static Bytes Join(std::initializer_list<Bytes> parts)
    {
        Bytes out;
        for (const Bytes& part : parts)
            out.insert(out.end(), part.begin(), part.end());
        return out;
    }

    std::string Save(const std::string& rel) { return m_dir / ("install/" + rel); }
};

Bytes RandomBytes(size_t nSize, uint32_t nSeed)
{
    std::mt19937 rng(nSeed);
    Bytes out(nSize);
    for (uint8_t& b : out)
        b = uint8_t(rng());
    return out;
}

TEST_F(SaveGameTest, MembersOfTheSetComeBackWhole)
{
    const Bytes big = RandomBytes(1 << 20, 7);
    const Bytes area = {'A', 'R', 'E', 'A', 'V', '1', '.', '0'};
    CRes* pBig = Put("WORLDMAP", RES_TYPE_WMP, big);
    CRes* pArea = Put("ar0602", RES_TYPE_ARE, area);
    CRes* pEmpty = Put("EMPTY", RES_TYPE_STO, {});
    Put("OSTREL", RES_TYPE_GAM, {'G', 'A', 'M', 'E'});  // saved on its own, never in the container
    std::filesystem::create_directories(Save("save"));
    ASSERT_TRUE(SaveGameWrite(0, "install:/save/OSTREL.SAV"));
    EXPECT_FALSE(std::filesystem::exists(Save("save/OSTREL.SAV.tmp")));

    const Bytes file = FileBytes(Save("save/OSTREL.SAV"));
    ASSERT_GE(file.size(), 8u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 8), "SAV V1.0");
    const std::string text(file.begin(), file.end());
    EXPECT_NE(text.find(std::string("AR0602.are\0", 11)), std::string::npos);
    EXPECT_NE(text.find(std::string("EMPTY.sto\0\0\0\0\0", 14)), std::string::npos);
    EXPECT_EQ(text.find("OSTREL"), std::string::npos);

    for (CRes* pRes : {pBig, pArea, pEmpty})
        pRes->Release();
    ASSERT_TRUE(SaveGameRead("install:/save/OSTREL.SAV"));
    EXPECT_TRUE(Data(pBig) == big);
    EXPECT_EQ(Data(pArea), area);
    EXPECT_TRUE(pEmpty->IsLoaded());
    EXPECT_EQ(pEmpty->GetSize(), 0u);
    for (CRes* pRes : {pBig, pArea, pEmpty})
        EXPECT_EQ(GetResOverrideId(pRes->GetId()), 0);
}

TEST_F(SaveGameTest, EmptySetAndLowerCaseSignature)
{
    ASSERT_TRUE(SaveGameWrite(0, "install:/empty.sav"));
    EXPECT_EQ(FileBytes(Save("empty.sav")), Bytes({'S', 'A', 'V', ' ', 'V', '1', '.', '0'}));

    const Bytes data = {1, 2, 3};
    m_dir.Write("install/lower.sav", Join({Bytes{'s', 'a', 'v', ' ', 'v', '1', '.', '0'}, Entry("spell.spl", data),
                                           Entry("notes.xyz", data)}));
    ASSERT_TRUE(SaveGameRead("install:/lower.sav"));  // the unknown type is skipped
    CResRef resRef;
    resRef = "SPELL";
    EXPECT_EQ(Data(GetResObject(resRef, RES_TYPE_SPL, false)), data);

    m_dir.Write("install/other.sav", std::string("SAV V2.0"));
    EXPECT_FALSE(SaveGameRead("install:/other.sav"));
    EXPECT_FALSE(SaveGameRead("install:/missing.sav"));
}

// Every kind of damage ends the reading at the damaged member; the members
// before it are already in memory.
TEST_F(SaveGameTest, DamagedMemberIsRefusedAndEarlierMembersKept)
{
    const Bytes first = RandomBytes(5000, 1);
    const Bytes second = RandomBytes(300, 2);
    const Bytes good = Join({Bytes{'S', 'A', 'V', ' ', 'V', '1', '.', '0'}, Entry("first.itm", first)});
    const Bytes damagedEntry = Entry("second.itm", second);

    struct Damage {
        const char* pszWhat;
        Bytes tail;
    };
    Bytes badSize = damagedEntry;
    SetU32(badSize, 15, 0xFFFFFFF0u);  // an uncompressed size no stream of that length yields
    Bytes badStream = damagedEntry;
    badStream[30] ^= 0x55;
    Bytes hugeName = damagedEntry;
    SetU32(hugeName, 0, 0x7FFFFFFFu);
    const Damage cases[] = {
        {"cut in the name length", Bytes(damagedEntry.begin(), damagedEntry.begin() + 2)},
        {"cut in the name", Bytes(damagedEntry.begin(), damagedEntry.begin() + 8)},
        {"cut in the sizes", Bytes(damagedEntry.begin(), damagedEntry.begin() + 20)},
        {"cut in the data", Bytes(damagedEntry.begin(), damagedEntry.end() - 1)},
        {"name longer than the file", hugeName},
        {"size beyond any stream", badSize},
        {"stream damaged", badStream},
    };
    CResRef firstName;
    firstName = "FIRST";
    CResRef secondName;
    secondName = "SECOND";
    for (const Damage& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        m_dir.Write("install/damaged.sav", Join({good, c.tail}));
        CLogCapture log;
        EXPECT_FALSE(SaveGameRead("install:/damaged.sav"));
        EXPECT_NE(log.Text().find("damaged.sav"), std::string::npos) << log.Text();
        CRes* pFirst = GetResObject(firstName, RES_TYPE_ITM, false);
        ASSERT_NE(pFirst, nullptr);
        EXPECT_TRUE(Data(pFirst) == first);
        CRes* pSecond = GetResObject(secondName, RES_TYPE_ITM, false);
        EXPECT_TRUE(pSecond == nullptr || !pSecond->IsLoaded());
        pFirst->Release();
    }
}

// A save that fails leaves the previous saved game as it was and no
// temporary file behind.
TEST_F(SaveGameTest, FailedSaveKeepsThePreviousFile)
{
    const std::string path = m_dir.Write("install/game.sav", std::string("previous"));
    Put("WORLDMAP", RES_TYPE_WMP, RandomBytes(256 * 1024, 3));

    // The file system refuses bytes past 64 KB: the member cannot be written.
    struct rlimit old {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    struct rlimit small = old;
    small.rlim_cur = 64 * 1024;
    auto pfnOld = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    {
        CLogCapture log;
        EXPECT_FALSE(SaveGameWrite(0, "install:/game.sav"));
        EXPECT_NE(log.Text().find("WORLDMAP.wmp"), std::string::npos) << log.Text();
    }
    setrlimit(RLIMIT_FSIZE, &old);
    signal(SIGXFSZ, pfnOld);
    EXPECT_EQ(FileBytes(path), Bytes({'p', 'r', 'e', 'v', 'i', 'o', 'u', 's'}));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));

    // The container cannot be created at all.
    std::filesystem::create_directories(path + ".tmp");
    EXPECT_FALSE(SaveGameWrite(0, "install:/game.sav"));
    EXPECT_EQ(FileBytes(path).size(), 8u);
    std::filesystem::remove(path + ".tmp");

    ASSERT_TRUE(SaveGameWrite(0, "install:/game.sav"));
    EXPECT_GT(FileBytes(path).size(), 256u * 1024u);
}

TEST(ZlibForwarders, RoundTrip)
{
    const Bytes data = RandomBytes(1000, 9);
    unsigned long nPacked = compressBound(uLong(data.size()));
    Bytes packed(nPacked);
    ASSERT_EQ(ZCompress(packed.data(), &nPacked, data.data(), data.size(), 9), Z_OK);
    Bytes back(data.size());
    unsigned long nBack = back.size();
    ASSERT_EQ(ZUncompress(back.data(), &nBack, packed.data(), nPacked), Z_OK);
    EXPECT_EQ(back, data);
    nBack = 10;
    EXPECT_EQ(ZUncompress(back.data(), &nBack, packed.data(), nPacked), Z_BUF_ERROR);
}

} // namespace
