#include "foundation/FileFind.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "foundation/File.h"
#include "foundation/NativePath.h"

namespace {

// Mask characters after translation. Plain "*" and literals keep their
// bytes; these three take control bytes no file name contains.
constexpr char kDosStar = '\x01';  // "*" before "."
constexpr char kDosQm = '\x02';    // "?"
constexpr char kDosDot = '\x03';   // "." before "?", "*" or the end

std::string TranslateMask(const char* pszMask)
{
    std::string mask = pszMask;
    if (mask == "*.*")
        return "*";
    std::string out;
    for (size_t i = 0; i < mask.size(); ++i) {
        char c = mask[i];
        char next = i + 1 < mask.size() ? mask[i + 1] : '\0';
        if (c == '?')
            out += kDosQm;
        else if (c == '*' && next == '.')
            out += kDosStar;
        else if (c == '.' && (next == '?' || next == '*' || next == '\0'))
            out += kDosDot;
        else
            out += c;
    }
    return out;
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

class CMaskMatcher {
public:
    CMaskMatcher(const std::string& mask, const char* pszName)
        : m_mask(mask), m_name(pszName), m_memo((mask.size() + 1) * (m_name.size() + 1), 0)
    {
        size_t dot = m_name.find_last_of('.');
        m_nLastDot = dot == std::string::npos ? m_name.size() + 1 : dot;
    }

    bool Match(size_t m, size_t n)
    {
        char& memo = m_memo[m * (m_name.size() + 1) + n];
        if (memo == 0)
            memo = Compute(m, n) ? 1 : 2;
        return memo == 1;
    }

private:
    bool Compute(size_t m, size_t n)
    {
        if (m == m_mask.size())
            return n == m_name.size();
        const char c = m_mask[m];
        const bool atEnd = n == m_name.size();
        switch (c) {
        case '*':
            return Match(m + 1, n) || (!atEnd && Match(m, n + 1));
        case kDosStar:
            // Any run that does not take in the name's last dot.
            return Match(m + 1, n) || (!atEnd && n != m_nLastDot && Match(m, n + 1));
        case kDosQm:
            if (atEnd || m_name[n] == '.')
                return Match(m + 1, n);
            return Match(m + 1, n + 1);
        case kDosDot:
            if (atEnd)
                return Match(m + 1, n);
            return m_name[n] == '.' && Match(m + 1, n + 1);
        default:
            return !atEnd && FoldCase(c) == FoldCase(m_name[n]) && Match(m + 1, n + 1);
        }
    }

    const std::string& m_mask;
    std::string m_name;
    std::vector<char> m_memo;  // 0 unknown, 1 matches, 2 does not
    size_t m_nLastDot;         // index of the last dot, past the end when none
};

// The order a search serves n names in (nameAt(i) gives the i-th), as
// indices: by LessFileNameNoCase. Each name's first eight folded bytes,
// read as one number, settle most comparisons; ties compare the whole names.
// Moving indices rather than names copies no name at any step of the sort.
template <typename NameAt>
std::vector<uint32_t> OrderNoCase(size_t n, NameAt nameAt)
{
    using COrderEntry = std::pair<uint64_t, uint32_t>;  // folded prefix, index
    std::vector<COrderEntry> keys(n);
    for (size_t i = 0; i < n; ++i) {
        uint64_t nPrefix = 0;
        const char* psz = nameAt(i);
        for (int k = 0; k < 8; ++k) {
            nPrefix = nPrefix << 8 | static_cast<unsigned char>(FoldCase(*psz));
            if (*psz != '\0')
                ++psz;
        }
        keys[i] = {nPrefix, uint32_t(i)};
    }
    std::sort(keys.begin(), keys.end(), [&](const COrderEntry& a, const COrderEntry& b) {
        if (a.first != b.first)
            return a.first < b.first;
        return LessFileNameNoCase(nameAt(a.second), nameAt(b.second));
    });
    std::vector<uint32_t> order(n);
    for (size_t i = 0; i < n; ++i)
        order[i] = keys[i].second;
    return order;
}

// Opens the folder of a search pattern, found without regard to case (and
// through the memo when one is given), and gives its full path and the
// pattern's mask, translated. Null when the folder cannot be read; errno
// tells why.
DIR* OpenSearchFolder(const char* pszName, CPathLookupMemo* pMemo, CString& root, std::string& translated)
{
    CString full = GetFullPathName(pszName ? pszName : "*.*");
    int slash = full.ReverseFind('/');
    if (full.IsEmpty() || slash < 0 || slash + 1 == full.GetLength()) {
        errno = full.IsEmpty() ? EINVAL : ENOENT;
        return nullptr;
    }
    translated = TranslateMask(full.Mid(slash + 1));
    root = (pMemo != nullptr ? CNativePath(full.Left(slash), *pMemo) : CNativePath(full.Left(slash))).GetPath();

    // A folder the memo already knows to be missing is not asked again.
    if (pMemo != nullptr && !root.IsEmpty() && !pMemo->Exists(static_cast<const char*>(root))) {
        errno = ENOENT;
        return nullptr;
    }
    return opendir(root.IsEmpty() ? "/" : static_cast<const char*>(root));
}

}  // namespace

bool LessFileNameNoCase(const char* a, const char* b)
{
    const char* pa = a;
    const char* pb = b;
    for (;; ++pa, ++pb) {
        char ca = FoldCase(*pa);
        char cb = FoldCase(*pb);
        if (ca != cb)
            return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb);
        if (!ca)
            return strcmp(a, b) < 0;
    }
}

bool MatchesFileMask(const char* pszMask, const char* pszName)
{
    std::string mask = TranslateMask(pszMask);
    CMaskMatcher matcher(mask, pszName);
    return matcher.Match(0, 0);
}

CFileFind::CFileFind() : m_nCurrent(-1), m_nNext(0), m_bSearching(false), m_chDirSeparator('/') {}

CFileFind::~CFileFind()
{
    Close();
}

void CFileFind::Close()
{
    m_entries.clear();
    m_nCurrent = -1;
    m_nNext = 0;
    if (m_bSearching)
        CloseContext();
}

void CFileFind::CloseContext()
{
    m_bSearching = false;
}

bool CFileFind::FindFile(const char* pszName, uint32_t)
{
    return Search(pszName, nullptr);
}

bool CFileFind::FindFile(const char* pszName, CPathLookupMemo& memo)
{
    return Search(pszName, &memo);
}

bool CFileFind::Search(const char* pszName, CPathLookupMemo* pMemo)
{
    Close();
    CString root;
    std::string translated;
    DIR* dir = OpenSearchFolder(pszName, pMemo, root, translated);
    if (!dir)
        return false;
    // A lone "*" takes every name: no matcher to build per entry.
    const bool bEveryName = translated == "*";
    while (const dirent* ent = readdir(dir)) {
        if (bEveryName || CMaskMatcher(translated, ent->d_name).Match(0, 0))
            m_entries.push_back(CEntry{CString(ent->d_name), 0, false, ent->d_type});
    }
    // Entries the listing leaves untyped (links, or a file system that does
    // not say) are stat'ed now, relative to the folder itself: no case-blind
    // walk of the whole path per entry. The others wait until asked.
    for (CEntry& entry : m_entries) {
        if (entry.m_nType == DT_DIR || entry.m_nType == DT_REG)
            continue;
        entry.m_bStated = true;
        struct stat st;
        entry.m_attribute = fstatat(dirfd(dir), entry.m_strName, &st, 0) == 0
                                ? FileAttributesFromMode(st.st_mode, entry.m_strName)
                                : 0;
    }
    closedir(dir);
    if (m_entries.empty()) {
        errno = ENOENT;
        return false;
    }
    const std::vector<uint32_t> order =
        OrderNoCase(m_entries.size(), [this](size_t i) -> const char* { return m_entries[i].m_strName; });
    std::vector<CEntry> sorted;
    sorted.reserve(order.size());
    for (uint32_t n : order)
        sorted.push_back(m_entries[n]);
    m_entries.swap(sorted);
    m_strRoot = root;
    m_bSearching = true;
    return true;
}

bool CFileFind::FindNextFile()
{
    if (!m_bSearching || m_nNext >= static_cast<int>(m_entries.size()))
        return false;
    m_nCurrent = m_nNext++;
    return m_nNext < static_cast<int>(m_entries.size());
}

const CFileFind::CEntry* CFileFind::Current() const
{
    return m_nCurrent >= 0 ? &m_entries[m_nCurrent] : nullptr;
}

CString CFileFind::GetFileName() const
{
    const CEntry* entry = Current();
    return entry ? entry->m_strName : CString();
}

CString CFileFind::GetFilePath() const
{
    CString path = m_strRoot;
    int len = path.GetLength();
    if (len == 0 || (path.GetAt(len - 1) != '/' && path.GetAt(len - 1) != '\\'))
        path += m_chDirSeparator;
    return path + GetFileName();
}

CString CFileFind::GetFileTitle() const
{
    CString title, extension;
    SplitFileName(title, extension);
    return title;
}

CString CFileFind::GetFileURL() const
{
    return CString("file://") + GetFilePath();
}

CString CFileFind::GetRoot() const
{
    return m_strRoot;
}

void CFileFind::SplitFileName(CString& strTitle, CString& strExtension) const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    if (dot < 0) {
        strTitle = name;
        strExtension.Empty();
    } else {
        strTitle = name.Left(dot);
        strExtension = name.Mid(dot);
    }
}

uint8_t CFileFind::Attributes(const CEntry& entry) const
{
    if (!entry.m_bStated) {
        entry.m_bStated = true;
        CString path = m_strRoot.IsEmpty() ? CString("/") : m_strRoot;
        if (path.GetAt(path.GetLength() - 1) != '/')
            path += '/';
        path += entry.m_strName;
        struct stat st;
        entry.m_attribute = fstatat(AT_FDCWD, path, &st, 0) == 0
                                ? FileAttributesFromMode(st.st_mode, entry.m_strName)
                                : 0;
    }
    return entry.m_attribute;
}

bool CFileFind::MatchesMask(uint32_t nMask) const
{
    const CEntry* entry = Current();
    return entry && (Attributes(*entry) & nMask) != 0;
}

bool CFileFind::IsDirectory() const
{
    const CEntry* entry = Current();
    if (entry != nullptr && !entry->m_bStated && (entry->m_nType == DT_DIR || entry->m_nType == DT_REG))
        return entry->m_nType == DT_DIR;
    return MatchesMask(FILE_ATTRIBUTE_DIRECTORY_BIT);
}

bool CFileFind::IsDots() const
{
    const CEntry* entry = Current();
    return entry && IsDirectory() && (entry->m_strName == "." || entry->m_strName == "..");
}

namespace {

// The names of the files of an open folder that the mask takes, in the order
// a search serves them; closes the folder. The names are gathered end to end
// in one buffer and sorted as places in it, so that a listing makes no
// string before the ones it gives.
void ListOpenFolder(DIR* dir, const std::string& translated, std::vector<std::string>& names)
{
    thread_local std::string s_strListed;     // NUL-ended names
    thread_local std::vector<uint32_t> s_starts;  // where each begins
    s_strListed.clear();
    s_starts.clear();
    const bool bEveryName = translated == "*";
    while (const dirent* ent = readdir(dir)) {
        if (!bEveryName && !CMaskMatcher(translated, ent->d_name).Match(0, 0))
            continue;
        bool bFolder = ent->d_type == DT_DIR;
        if (ent->d_type != DT_DIR && ent->d_type != DT_REG) {
            struct stat st;
            bFolder = fstatat(dirfd(dir), ent->d_name, &st, 0) == 0 && S_ISDIR(st.st_mode);
        }
        if (!bFolder) {
            s_starts.push_back(uint32_t(s_strListed.size()));
            s_strListed.append(ent->d_name, strlen(ent->d_name) + 1);
        }
    }
    closedir(dir);
    const char* pszListed = s_strListed.data();
    names.reserve(s_starts.size());
    for (uint32_t n : OrderNoCase(s_starts.size(), [&](size_t i) { return pszListed + s_starts[i]; }))
        names.emplace_back(pszListed + s_starts[n]);
}

}  // namespace

bool ListFileNames(const char* pszPattern, CPathLookupMemo& memo, std::vector<std::string>& names)
{
    names.clear();
    CString root;
    std::string translated;
    DIR* dir = OpenSearchFolder(pszPattern, &memo, root, translated);
    if (!dir)
        return false;
    ListOpenFolder(dir, translated, names);
    return true;
}

bool ListFolderFileNames(const char* pszFolder, CPathLookupMemo& memo, std::vector<std::string>& names)
{
    // A plain absolute folder is its own full path: it goes to the memo as
    // it stands, with no pattern to build and take apart again.
    const std::string* pRoot = memo.ResolvePlain(pszFolder);
    if (pRoot == nullptr) {
        CString strPattern = pszFolder != nullptr ? pszFolder : "";
        strPattern += "/*.*";
        return ListFileNames(strPattern, memo, names);
    }
    names.clear();
    if (!memo.Exists(*pRoot)) {
        errno = ENOENT;
        return false;
    }
    DIR* dir = opendir(pRoot->c_str());
    if (!dir)
        return false;
    static const std::string s_everyName = "*";
    ListOpenFolder(dir, s_everyName, names);
    return true;
}
