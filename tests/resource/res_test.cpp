#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "index_fixture.h"
#include "key_writer.h"
#include "resource/Res.h"
#include "resource/ResRefWord.h"
#include "zip_fixture.h"

namespace {

// Counts what the resource manager asks of its objects, and can refuse.
class CProbeRes : public CRes {
public:
    bool Parse(void*) override
    {
        ++s_nParses;
        return s_bAccept;
    }
    void OnRelease() override { ++s_nReleases; }

    static inline int s_nParses = 0;
    static inline int s_nReleases = 0;
    static inline bool s_bAccept = true;
};

class ResTest : public ResourceIndexTest {
protected:
    void SetUp() override
    {
        ResourceIndexTest::SetUp();
        CProbeRes::s_nParses = CProbeRes::s_nReleases = 0;
        CProbeRes::s_bAccept = true;
        g_pfnResourceFactory = [](int32_t) -> CRes* { return new CProbeRes; };
    }
    void TearDown() override
    {
        FreeResObjects();
        g_pfnResourceFactory = nullptr;
        ResourceIndexTest::TearDown();
    }

    static CRes* Get(const char* pszName, int32_t nType, bool bCreate = false)
    {
        CResRef ref;
        ref = pszName;
        return GetResObject(ref, nType, bCreate);
    }
    // The demanded bytes as text, "(null)" when there are none.
    static std::string DemandText(CRes* pRes)
    {
        const char* pData = static_cast<const char*>(CRes::Demand(pRes));
        return pData != nullptr ? std::string(pData, pRes->GetSize() * std::max(pRes->GetCount(), 1u)) : "(null)";
    }

    std::string HomeOverride(const std::string& rel) const
    {
        return "docs/" + std::string(g_pszProgramTitle) + "/override/" + rel;
    }
};

TEST_F(ResTest, DemandLoadsTheWinningSourceOnceAndKeepsOneObject)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({"data/a.bif"}, {{"FIRST", 1005, MakeLocator(0, 0, 0)},
                                                                    {"ZONE01", 1010, MakeLocator(0, 0, 1)},
                                                                    {"ZONE01", 1003, MakeLocator(0, 1, 0)},
                                                                    {"SHADOWED", 1005, MakeLocator(0, 0, 0)}}));
    m_dir.Write("install/data/a.bif", WriteBif({Bytes{'b', '0'}, Bytes{'a', 'r', 'e', 'a'}}, {{2, 3, {'t', '1', 't', '2', 't', '3'}}}));
    m_dir.Write("install/override/shadowed.itm", std::string("loose file"));
    m_dir.Write("src/override/spwi101.spl", std::string("zipped spell"));
    ASSERT_TRUE(MakeZip(m_dir / "src", Install("a.zip"), {"override/spwi101.spl"}, true));
    ASSERT_TRUE(InitResourceManager());

    CRes* pArea = Get("zone01", 1010);
    ASSERT_NE(pArea, nullptr);
    EXPECT_EQ(DemandText(pArea), "area");
    EXPECT_FALSE(pArea->IsOwned());  // a view of the archive
    EXPECT_EQ(Get("ZONE01", 1010), pArea);
    CResRef ref;
    EXPECT_EQ(pArea->GetResRef(ref), "ZONE01");

    CRes* pTiles = Get("ZONE01", 1003);
    EXPECT_EQ(DemandText(pTiles), "t1t2t3");
    EXPECT_EQ(pTiles->GetSize(), 2u);  // one tile
    EXPECT_EQ(pTiles->GetCount(), 3u);

    EXPECT_EQ(DemandText(Get("SHADOWED", 1005)), "loose file");
    EXPECT_TRUE(Get("SHADOWED", 1005)->IsOwned());
    EXPECT_EQ(DemandText(Get("SPWI101", 1006)), "zipped spell");

    // Parsed once: later demands are a flag test on the same pointer.
    int nParses = CProbeRes::s_nParses;
    void* pData = CRes::Demand(pArea);
    EXPECT_EQ(CRes::Demand(pArea), pData);
    EXPECT_EQ(CProbeRes::s_nParses, nParses);
    EXPECT_EQ(CRes::Demand(nullptr), nullptr);
}

// The demand tells a null object from others by the address's trailing zero
// bits: objects at addresses with few or many of them are still themselves.
TEST(ResDemand, ObjectsAtEveryAlignment)
{
    constexpr size_t kBlock = size_t(1) << 22;
    char* pBlock = static_cast<char*>(aligned_alloc(kBlock, kBlock));
    ASSERT_NE(pBlock, nullptr);
    char szData[] = "held";
    for (int nBit = 3; nBit <= 22; ++nBit) {
        const size_t nOffset = nBit < 22 ? size_t(1) << nBit : 0;
        CRes* pRes = new (pBlock + nOffset) CRes;
        EXPECT_EQ(CRes::Demand(pRes), nullptr) << nBit;  // nothing to load yet
        pRes->SetData(szData, sizeof szData, -1, true);
        void* pData = CRes::Demand(pRes);
        EXPECT_EQ(pData, pRes->GetData()) << nBit;
        EXPECT_STREQ(static_cast<const char*>(pData), "held") << nBit;
        pRes->~CRes();
    }
    free(pBlock);
    EXPECT_EQ(CRes::Demand(nullptr), nullptr);
}

TEST_F(ResTest, DeletedOverrideGivesTheArchiveBytesBack)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({"a.bif"}, {{"GLAIVE", 1005, MakeLocator(0, 0, 0)}}));
    m_dir.Write("install/a.bif", WriteBif({Bytes{'b', 'i', 'f'}}, {}));
    ASSERT_TRUE(InitResourceManager());
    CRes* pItem = Get("GLAIVE", 1005);
    ASSERT_EQ(DemandText(pItem), "bif");

    // Writing the override registers it; the loaded view is dropped so that
    // the next demand reads the new file.
    const char szNew[] = "override";
    ASSERT_TRUE(WriteResourceFile("home:/override", "glaive", 1005, szNew, 8));
    EXPECT_EQ(Source("GLAIVE", 1005), "override 6");
    EXPECT_FALSE(pItem->IsLoaded());
    EXPECT_EQ(DemandText(pItem), "override");

    ASSERT_TRUE(DeleteResourceFile("home:/override", "glaive", 1005));
    EXPECT_FALSE(std::filesystem::exists(m_dir / HomeOverride("glaive.itm")));
    RescanOverrides("*", "*");
    pItem->Release();
    EXPECT_EQ(DemandText(pItem), "bif");
}

// Each archive is mapped once: the resources of one archive are views into
// that mapping, a released view leaves the others valid (also once the
// archive itself is closed), and bytes a user changed in its view are the
// file's again after a release.
TEST_F(ResTest, ViewsOfOneArchiveShareItsMappingAndOutliveEachOther)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({"a.bif"}, {{"ONE", 1005, MakeLocator(0, 0, 0)},
                                                               {"TWO", 1005, MakeLocator(0, 0, 1)}}));
    m_dir.Write("install/a.bif", WriteBif({Bytes{'f', 'i', 'r', 's', 't'}, Bytes{'s', 'e', 'c', 'o', 'n', 'd'}}, {}));
    ASSERT_TRUE(InitResourceManager());
    CRes* pOne = Get("ONE", 1005);
    CRes* pTwo = Get("TWO", 1005);
    ASSERT_EQ(DemandText(pOne), "first");
    ASSERT_EQ(DemandText(pTwo), "second");
    // Adjacent in the file, adjacent in memory: one mapping holds both.
    EXPECT_EQ(pTwo->GetData(), pOne->GetData() + 5);

    pOne->GetData()[0] = 'F';  // copy-on-write: memory only
    EXPECT_EQ(DemandText(pTwo), "second");
    pOne->Release();
    EXPECT_EQ(DemandText(pOne), "first");
    EXPECT_EQ(pTwo->GetData(), pOne->GetData() + 5);

    pOne->Release();
    ResetBifArchives();
    EXPECT_EQ(DemandText(pTwo), "second");
    std::string file(5, '\0');
    std::ifstream(m_dir / "install/a.bif", std::ios::binary).seekg(20 + 32).read(file.data(), 5);
    EXPECT_EQ(file, "first");
}

TEST_F(ResTest, ResourceWithoutASourceHasNoData)
{
    // The first file of the first archive must never stand in for a
    // resource that has no key entry.
    m_dir.Write("install/mesoth.key", WriteKeyFile({"a.bif"}, {{"KEYED", 1005, MakeLocator(0, 0, 0)}}));
    m_dir.Write("install/a.bif", WriteBif({Bytes{'b', 'i', 'f', '0'}}, {}));
    m_dir.Write("install/override/walked.itm", std::string("walked"));
    ASSERT_TRUE(InitResourceManager());

    EXPECT_EQ(Get("NEWONE", 1005), nullptr);
    EXPECT_FALSE(ResourceExists(CResRef(), 1005));
    CRes* pNew = Get("NEWONE", 1005, true);
    ASSERT_NE(pNew, nullptr);
    EXPECT_TRUE(ResourceExists(CResRef() = "newone", 1005));
    // By text: any case, cut to eight characters; the row's own id.
    EXPECT_EQ(GetResIdStr("newone", 1005), pNew->GetId());
    EXPECT_EQ(GetResIdStr("NewOne-longer", 1005), 0);
    EXPECT_EQ(GetResIdStr("NEWONE", 1006), 0);
    EXPECT_EQ(GetResIdStr("", 1005), 0);
    EXPECT_EQ(Get("NEWONE", 1005), pNew);
    EXPECT_EQ(GetResOverrideId(pNew->GetId()), -1);
    EXPECT_EQ(DemandText(pNew), "(null)");

    // A row made by the walk whose file is gone.
    CRes* pWalked = Get("WALKED", 1005);
    EXPECT_EQ(DemandText(pWalked), "walked");
    std::filesystem::remove(Install("override/walked.itm"));
    ReleaseOverrideResources(17);
    EXPECT_EQ(DemandText(pWalked), "(null)");
    EXPECT_EQ(GetResOverrideId(999), -1);
}

// Whatever the case of a file's name and wherever it lies, a resource that
// a demand finds also exists; one nobody holds does not. Each case is the
// index's only row, then one of several.
TEST_F(ResTest, ExistsAfterCaseBlindLookup)
{
    struct Case {
        const char* pszFile;  // under install/, or the zip member under src/
        bool bZipped;
        const char* pszName;  // as demanded
        int32_t nType;
    };
    const Case cases[] = {
        {"override/glaive.itm", false, "GLAIVE", 1005},
        {"override/Glaive.Itm", false, "glaive", 1005},
        {"override/GLAIVE.ITM", false, "Glaive", 1005},
        {"override/spwi101.spl", true, "SPWI101", 1006},
        {"override/SpWi101.SPL", true, "spwi101", 1006},
        {"", false, "KEYED", 1005},
    };
    for (bool bAlone : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pszName) + " in " + (c.pszFile[0] != 0 ? c.pszFile : "the key file"));
            TearDown();
            for (const char* pszFolder : {"install", "src", "docs"})
                std::filesystem::remove_all(m_dir / pszFolder);
            SetUp();
            std::vector<KeyEntry> keyed;
            if (c.pszFile[0] == 0 || !bAlone)
                keyed.push_back({"KEYED", 1005, MakeLocator(0, 0, 0)});
            if (!bAlone)
                keyed.push_back({"OTHER", 1006, MakeLocator(0, 0, 0)});
            m_dir.Write("install/mesoth.key", WriteKeyFile({"a.bif"}, keyed));
            m_dir.Write("install/a.bif", WriteBif({Bytes{'b', 'i', 'f'}}, {}));
            if (c.bZipped) {
                m_dir.Write(std::string("src/") + c.pszFile, std::string("found"));
                ASSERT_TRUE(MakeZip(m_dir / "src", Install("a.zip"), {c.pszFile}, true));
            } else if (c.pszFile[0] != 0) {
                m_dir.Write(std::string("install/") + c.pszFile, std::string("found"));
            }
            ASSERT_TRUE(InitResourceManager());
            CResRef ref;
            ref = c.pszName;
            CRes* pRes = Get(c.pszName, c.nType);
            ASSERT_NE(pRes, nullptr);
            EXPECT_EQ(DemandText(pRes), c.pszFile[0] != 0 ? "found" : "bif");
            EXPECT_TRUE(ResourceExists(ref, c.nType));
            EXPECT_EQ(GetResIdStr(c.pszName, c.nType), pRes->GetId());
            EXPECT_FALSE(ResourceExists(ref, c.nType == 1005 ? 1006 : 1005));
        }
    }
}

TEST_F(ResTest, RefusedDataStaysLoadedAndIsParsedAgain)
{
    m_dir.Write("install/override/spell.spl", std::string("bytes"));
    ASSERT_TRUE(InitResourceManager());
    CRes* pRes = Get("SPELL", 1006);
    CProbeRes::s_bAccept = false;
    EXPECT_EQ(CRes::Demand(pRes), nullptr);
    EXPECT_EQ(CRes::Demand(pRes), nullptr);
    EXPECT_TRUE(pRes->IsLoaded());
    EXPECT_EQ(CProbeRes::s_nParses, 2);

    CProbeRes::s_bAccept = true;
    EXPECT_EQ(DemandText(pRes), "bytes");
    EXPECT_EQ(DemandText(pRes), "bytes");
    EXPECT_EQ(CProbeRes::s_nParses, 3);
}

TEST_F(ResTest, SetDataAndOverrideFilesOwnTheirBytes)
{
    ASSERT_TRUE(InitResourceManager());
    CRes* pRes = Get("STORE", 1014, true);

    // Handed over without a copy: the object frees the block (the sanitizer
    // reports it otherwise).
    char* pBlock = static_cast<char*>(malloc(4));
    memcpy(pBlock, "heap", 4);
    pRes->SetData(pBlock, 4, 0, false);
    EXPECT_EQ(GetResOverrideId(pRes->GetId()), 0);
    EXPECT_FALSE(pRes->IsParsed());
    EXPECT_EQ(DemandText(pRes), "heap");
    EXPECT_EQ(pRes->GetData(), reinterpret_cast<uint8_t*>(pBlock));

    char szCopy[] = "copy";
    pRes->SetData(szCopy, 4, -1, true);
    EXPECT_EQ(CProbeRes::s_nReleases, 1);  // the parsed block was released first
    szCopy[0] = 'X';
    EXPECT_EQ(DemandText(pRes), "copy");

    // A file that cannot be read leaves the data as it was.
    EXPECT_FALSE(pRes->LoadOverrideFile("home:/nowhere/store.sto", -1));
    EXPECT_EQ(DemandText(pRes), "copy");
    m_dir.Write("install/saved/store.sto", std::string("saved store"));
    EXPECT_TRUE(pRes->LoadOverrideFile("install:/saved/store.sto", 3));
    EXPECT_EQ(GetResOverrideId(pRes->GetId()), 3);
    EXPECT_EQ(DemandText(pRes), "saved store");

    pRes->Release();
    EXPECT_FALSE(pRes->IsLoaded());
    EXPECT_EQ(pRes->GetSize(), 0u);
    EXPECT_EQ(CProbeRes::s_nReleases, 3);
    pRes->Release();  // nothing loaded: the subclass is not asked
    EXPECT_EQ(CProbeRes::s_nReleases, 3);
}

TEST_F(ResTest, WritingAndDeletingReportFailure)
{
    ASSERT_TRUE(InitResourceManager());
    m_dir.Write("install/blocker", std::string("a file where a folder should be"));
    CLogCapture log;
    EXPECT_FALSE(WriteResourceFile("install:/blocker/override", "x", 1005, "x", 1));
    EXPECT_FALSE(WriteResourceFile("install:/override", "x", 4242, "x", 1));  // no such type
    EXPECT_NE(log.Text().find("blocker"), std::string::npos);

    CRes* pRes = Get("WRITTEN", 1005, true);
    EXPECT_TRUE(pRes->WriteResourceFile("install:/override", "abc", 3));
    EXPECT_EQ(Contents("install:/override/WRITTEN.itm"), "abc");
    EXPECT_EQ(Source("WRITTEN", 1005), "override 17");
    EXPECT_TRUE(DeleteResourceFile("install:/override", "WRITTEN", 1005));
    EXPECT_TRUE(DeleteResourceFile("install:/override", "WRITTEN", 1005));  // already gone

    std::filesystem::create_directories(Install("override/stuck.itm/inside"));
    EXPECT_FALSE(DeleteResourceFile("install:/override", "stuck", 1005));
}

// A write that the system stops midway (a file-size limit, as a full disk
// would) leaves the previous file whole and no temporary file behind. The
// limit is set in a child process so that the test runner keeps its own.
TEST_F(ResTest, WriteThatFailsMidwayKeepsTheOldFile)
{
    ASSERT_TRUE(InitResourceManager());
    const std::string strOld(300, 'o');
    ASSERT_TRUE(WriteResourceFile("install:/override", "kept", 1005, strOld.data(), uint32_t(strOld.size())));
    pid_t pid = fork();
    ASSERT_NE(pid, -1);
    if (pid == 0) {
        signal(SIGXFSZ, SIG_IGN); // the write fails with EFBIG instead of killing the child
        rlimit limit = {100, 100};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::string strNew(1000, 'n');
        _exit(WriteResourceFile("install:/override", "kept", 1005, strNew.data(), uint32_t(strNew.size())) ? 1 : 0);
    }
    int nStatus = 0;
    ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
    EXPECT_TRUE(WIFEXITED(nStatus) && WEXITSTATUS(nStatus) == 0) << "the write must report its failure";
    EXPECT_EQ(Contents("install:/override/kept.itm"), strOld);
    EXPECT_FALSE(std::filesystem::exists(Install("override/kept.itm.tmp")));
}

TEST_F(ResTest, LinkLooksUpOnlyWhenTheNameBytesChange)
{
    m_dir.Write("install/override/glaive.itm", std::string("x"));
    ASSERT_TRUE(InitResourceManager());
    CRes* pItem = Get("GLAIVE", 1005);
    CResHelper<RES_TYPE_ITM> link;
    EXPECT_EQ(link.m_pRes, nullptr);

    CResRef lower;
    lower.CopyResRef(reinterpret_cast<const uint8_t*>("glaive\0\0"));
    link.SetResRef(lower);
    EXPECT_EQ(link.m_pRes, pItem);
    EXPECT_TRUE(link.m_resRef == lower);  // the bytes as given

    // The same bytes do not look the name up again: a stand-in survives.
    CRes standIn;
    link.m_pRes = &standIn;
    link.SetResRef(lower);
    EXPECT_EQ(link.m_pRes, &standIn);

    // Upper case differs byte for byte: looked up, the same object linked.
    CResRef upper;
    upper = "GLAIVE";
    link.SetResRef(upper);
    EXPECT_EQ(link.m_pRes, pItem);
    EXPECT_EQ(std::string(static_cast<const char*>(link.Demand()), 1), "x");

    CResRef unknown;
    unknown = "NOSUCH";
    link.SetResRef(unknown);
    EXPECT_EQ(link.m_pRes, nullptr);
    EXPECT_TRUE(link.m_resRef.IsEmpty());
    link.SetResRef(upper);
    link.SetResRef(CResRef());
    EXPECT_EQ(link.m_pRes, nullptr);
    EXPECT_TRUE(pItem->IsLoaded());  // unlinking never unloads
}

TEST_F(ResTest, FreedObjectsAreMadeAgainOnTheNextLookup)
{
    m_dir.Write("install/override/glaive.itm", std::string("x"));
    ASSERT_TRUE(InitResourceManager());
    CRes* pFirst = Get("GLAIVE", 1005);
    int32_t hFirst = pFirst->GetHandle();
    FreeResObjects();
    CRes* pSecond = Get("GLAIVE", 1005);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pSecond->GetHandle(), hFirst);
    EXPECT_EQ(DemandText(pSecond), "x");
}

// A name asked for again is answered from the lookup before; the answer must
// give way when its object is freed, and an answer of none must not keep a
// lookup that may create from creating.
TEST_F(ResTest, RepeatedLookupsFollowFreedObjectsAndCreation)
{
    m_dir.Write("install/override/glaive.itm", std::string("x"));
    ASSERT_TRUE(InitResourceManager());
    CRes* pFirst = Get("GLAIVE", 1005);
    ASSERT_NE(pFirst, nullptr);
    EXPECT_EQ(Get("GLAIVE", 1005), pFirst);
    EXPECT_EQ(Get("GLAIVE", 1005), pFirst);
    const int32_t hFirst = pFirst->GetHandle();
    FreeResObjects();
    CRes* pSecond = Get("GLAIVE", 1005);
    ASSERT_NE(pSecond, nullptr);
    EXPECT_NE(pSecond->GetHandle(), hFirst);
    EXPECT_EQ(DemandText(pSecond), "x");

    EXPECT_EQ(Get("OSTAR1", 1005), nullptr);
    EXPECT_EQ(Get("OSTAR1", 1005), nullptr);
    CRes* pMade = Get("OSTAR1", 1005, true);
    ASSERT_NE(pMade, nullptr);
    EXPECT_EQ(Get("OSTAR1", 1005), pMade);
    EXPECT_EQ(Get("ostar1", 1005), pMade);
}

// A caller that folded the name's word itself (an item builder) gets what
// the name's own lookup answers: raw lower-case bytes with their folded word
// find the row, and changes of the index and freed objects show alike.
TEST_F(ResTest, FoldedWordLookupAnswersAsTheNameLookup)
{
    m_dir.Write("install/override/glaive.itm", std::string("x"));
    ASSERT_TRUE(InitResourceManager());
    auto byWord = [](const char* pszBytes) {
        uint8_t bytes[8] = {};
        memcpy(bytes, pszBytes, strnlen(pszBytes, sizeof bytes));
        CResRef ref;
        ref.CopyResRef(bytes);
        return GetResObject(ref, res_word::UpperName(ref.GetBytes()), 1005, false);
    };
    CRes* pGlaive = Get("GLAIVE", 1005);
    ASSERT_NE(pGlaive, nullptr);
    EXPECT_EQ(byWord("GLAIVE"), pGlaive);
    EXPECT_EQ(byWord("glaive"), pGlaive);
    EXPECT_EQ(byWord("OSTAR1"), nullptr);
    Exec("INSERT INTO resources( name, type, nID, override_id, zip_id ) VALUES( 'OSTAR1', 1005, -1, -1, -1 );");
    CRes* pOstar = byWord("ostar1");
    ASSERT_NE(pOstar, nullptr);
    EXPECT_EQ(Get("OSTAR1", 1005), pOstar);
    const int32_t hGlaive = pGlaive->GetHandle();
    FreeResObjects();
    CRes* pAgain = byWord("GLAIVE");
    ASSERT_NE(pAgain, nullptr);
    EXPECT_NE(pAgain->GetHandle(), hGlaive);
    EXPECT_EQ(DemandText(pAgain), "x");
}

// Lookups are answered from what earlier ones found; every change another
// caller makes to the index, by any statement, must show at the next lookup.
TEST_F(ResTest, LookupsFollowChangesOfTheIndexByAnyCaller)
{
    m_dir.Write("install/override/glaive.itm", std::string("x"));
    ASSERT_TRUE(InitResourceManager());
    CRes* pGlaive = Get("GLAIVE", 1005);
    ASSERT_NE(pGlaive, nullptr);
    EXPECT_EQ(Get("glaive", 1005), pGlaive);  // a lower-case name finds the same row
    EXPECT_EQ(Get("OSTAR1", 1005), nullptr);
    EXPECT_FALSE(ResourceExists("OSTAR1", 1005));

    // A row inserted by hand is found by a name asked for before.
    Exec("INSERT INTO resources( name, type, nID, override_id, zip_id ) VALUES( 'OSTAR1', 1005, -1, -1, -1 );");
    EXPECT_TRUE(ResourceExists("ostar1", 1005));
    CRes* pOstar = Get("OSTAR1", 1005);
    ASSERT_NE(pOstar, nullptr);
    EXPECT_NE(pOstar, pGlaive);

    // A row renamed by hand answers to its new name only.
    Exec("UPDATE resources SET name = 'GLAIVE2' SEARCH name 'OSTAR1';");
    EXPECT_EQ(Get("OSTAR1", 1005), nullptr);
    EXPECT_EQ(Get("GLAIVE2", 1005), pOstar);
    EXPECT_EQ(GetResIdStr("GLAIVE2", 1005), pOstar->GetId());

    // A deleted row is gone, for lookups and existence alike.
    Exec(("DELETE FROM resources WHERE id == " + std::to_string(pGlaive->GetId()) + ";").c_str());
    EXPECT_EQ(Get("GLAIVE", 1005), nullptr);
    EXPECT_FALSE(ResourceExists("GLAIVE", 1005));
    EXPECT_EQ(Get("GLAIVE2", 1005), pOstar);

    // The table made anew holds nothing of the old one.
    Exec("CREATE TABLE resources( id unique, name string, type integer, nID integer, override_id integer, "
         "zip_id integer, pRes TEMP integer );");
    EXPECT_EQ(Get("GLAIVE2", 1005), nullptr);
}

// Past the cache's capacity it is emptied whole and starts again; a change of
// the index then empties it with only a few names in it. No answer from
// before either emptying may survive.
TEST_F(ResTest, LookupsFollowChangesAfterMoreNamesThanTheCacheKeeps)
{
    ASSERT_TRUE(InitResourceManager());
    auto name = [](int n) {
        char szName[9];
        snprintf(szName, sizeof szName, "OSTA%04d", n);
        return std::string(szName);
    };
    for (int n = 0; n < 4110; n++)
        ASSERT_EQ(Get(name(n).c_str(), 1005), nullptr) << name(n);
    // Rows for the names asked for since the cache started again, and for
    // one from before.
    const std::vector<int> added = {5, 4096, 4097, 4098, 4099, 4100, 4102, 4103, 4104, 4105, 4106, 4107, 4108, 4109};
    for (int n : added)
        Exec(("INSERT INTO resources( name, type, nID, override_id, zip_id ) VALUES( '" + name(n) +
              "', 1005, -1, -1, -1 );").c_str());
    for (int n : added) {
        EXPECT_TRUE(ResourceExists(name(n).c_str(), 1005)) << name(n);
        EXPECT_NE(Get(name(n).c_str(), 1005), nullptr) << name(n);
    }
    EXPECT_EQ(Get(name(4101).c_str(), 1005), nullptr);
}

TEST(DescrambleTextTest, RemovesTheMarkerAndRestoresTheText)
{
    std::string text(150, '\0');
    for (size_t i = 0; i < text.size(); ++i)
        text[i] = char('A' + i % 26);
    std::string stored(text.size() + 2, '\0');
    ScrambleText(text.data(), uint32_t(text.size()), stored.data());
    EXPECT_NE(stored.substr(2), text);

    uint32_t nLength = uint32_t(stored.size());
    ASSERT_TRUE(DescrambleText(stored.data(), nLength));
    EXPECT_EQ(nLength, text.size());
    EXPECT_EQ(stored.substr(0, nLength), text);

    // Plain text and data too short for a marker are left alone.
    for (std::string plain : {std::string("plain text"), std::string(1, stored[0]), std::string()}) {
        std::string before = plain;
        uint32_t n = uint32_t(plain.size());
        EXPECT_FALSE(DescrambleText(plain.data(), n));
        EXPECT_EQ(n, before.size());
        EXPECT_EQ(plain, before);
    }
}

} // namespace

namespace {

// The override_id of every row of a name and type, in row order.
std::vector<int32_t> RowSources(const char* pszName, int32_t nType)
{
    std::vector<int32_t> sources;
    for (int32_t n = StartQuery(g_pDatabase, "SELECT override_id FROM resources SEARCH name $1 WHERE type = ?2;",
                                pszName, nType);
         n != 0; n = sql_query(g_pDatabase, nullptr))
        sources.push_back(sql_columnasint(g_pDatabase, 0));
    return sources;
}

// A walk skips the search of a file whose rows the last walk left with its
// folder; whatever moved any of those rows since must send it back to them.
TEST_F(ResTest, OverrideWalkFindsRowsMovedSinceTheLastWalk)
{
    // The key file names GLAIVE twice: two rows, one object for the last.
    m_dir.Write("install/mesoth.key",
                WriteKeyFile({"a.bif"}, {{"GLAIVE", 1005, 3}, {"GLAIVE", 1005, 4}, {"OSTAR1", 1010, 5}}));
    m_dir.Write("install/override/glaive.itm", std::string("from disk"));
    m_dir.Write("install/override/ostar1.are", std::string("from disk"));
    ASSERT_TRUE(InitResourceManager());
    const std::vector<int32_t> both17 = {17, 17};
    ASSERT_EQ(RowSources("GLAIVE", 1005), both17);
    RescanOverrides("*", "*");

    // The game's change in memory moves one row to set 0; its teardown
    // gives it back to the folder.
    CRes* pRes = Get("GLAIVE", 1005);
    ASSERT_NE(pRes, nullptr);
    char szBytes[] = "changed";
    pRes->SetData(szBytes, sizeof szBytes, 0, true);
    EXPECT_EQ(RowSources("GLAIVE", 1005), (std::vector<int32_t>{17, 0}));
    ReleaseOverrideResources(0);
    EXPECT_EQ(RowSources("GLAIVE", 1005), both17);

    // Rows moved by a statement of anyone else's, and by the release of a
    // folder's own set.
    Run("UPDATE resources SET override_id=?1 SEARCH name 'GLAIVE';", -1);
    RescanOverrides("*", "*");
    EXPECT_EQ(RowSources("GLAIVE", 1005), both17);
    ReleaseOverrideResources(17);
    EXPECT_EQ(RowSources("GLAIVE", 1005), both17);
    EXPECT_EQ(RowSources("OSTAR1", 1010), std::vector<int32_t>{17});

    // A row made for a name the walk met, and a file moved to a folder of
    // higher priority by a narrower walk.
    Run("INSERT INTO resources( name, type, nID, override_id, zip_id ) VALUES( 'Glaive', 1005, ?1, -1, -1 );", 7);
    RescanOverrides("*", "*");
    EXPECT_EQ(RowSources("GLAIVE", 1005), (std::vector<int32_t>{17, 17, 17}));
    m_dir.Write(HomeOverride("ostar1.are"), std::string("home"));
    RescanOverrides("ostar1", "are");
    EXPECT_EQ(RowSources("OSTAR1", 1010), std::vector<int32_t>{6});
    std::filesystem::remove(m_dir / HomeOverride("ostar1.are"));
    Run("UPDATE resources SET override_id=?1 SEARCH name 'OSTAR1';", -1);
    RescanOverrides("*", "*");
    EXPECT_EQ(RowSources("OSTAR1", 1010), std::vector<int32_t>{17});
}


// Demands from one override folder read its names once and keep them while
// the folder stays as it was: they open what a case-blind open would (the
// name as written, else the first by byte order of its spellings), and a
// file made, renamed or removed after that is seen at the next demand.
TEST_F(ResTest, OverrideFolderNamesHoldUntilTheFolderChanges)
{
    m_dir.Write("install/mesoth.key", WriteKeyFile({"a.bif"}, {{"GLAIVE", 1005, MakeLocator(0, 0, 0)}}));
    m_dir.Write("install/a.bif", WriteBif({Bytes{'b', 'i', 'f'}}, {}));
    m_dir.Write("install/override/gLAIVE.itm", std::string("g"));
    m_dir.Write("install/override/Glaive.itm", std::string("G"));
    m_dir.Write("install/override/shield.itm", std::string("lower"));
    m_dir.Write("install/override/SHIELD.itm", std::string("exact"));
    ASSERT_TRUE(InitResourceManager());
    CRes* pGlaive = Get("GLAIVE", 1005);
    CRes* pShield = Get("SHIELD", 1005);
    ASSERT_NE(pGlaive, nullptr);
    ASSERT_NE(pShield, nullptr);
    // Names are kept only from a folder whose times have settled.
    constexpr useconds_t kSettleMicroseconds = 150 * 1000;
    usleep(kSettleMicroseconds);
    for (int nPass = 0; nPass < 2; ++nPass) {
        SCOPED_TRACE(nPass);
        EXPECT_EQ(DemandText(pGlaive), "G");
        EXPECT_EQ(DemandText(pShield), "exact");
        pGlaive->Release();
        pShield->Release();
    }

    // A spelling made since wins at once, and again once the folder settles.
    m_dir.Write("install/override/GLAIVE.itm", std::string("new"));
    EXPECT_EQ(DemandText(pGlaive), "new");
    pGlaive->Release();
    usleep(kSettleMicroseconds);
    EXPECT_EQ(DemandText(pGlaive), "new");
    pGlaive->Release();

    std::filesystem::remove(Install("override/GLAIVE.itm"));
    std::filesystem::remove(Install("override/Glaive.itm"));
    EXPECT_EQ(DemandText(pGlaive), "g");
    pGlaive->Release();
    std::filesystem::remove(Install("override/gLAIVE.itm"));
    EXPECT_EQ(DemandText(pGlaive), "bif");
}

}  // namespace
