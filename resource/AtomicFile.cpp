#include "resource/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <unistd.h>

#include "foundation/CString.h"
#include "foundation/File.h"
#include "foundation/NativePath.h"

// The folder whose files' flushes wait, and the files replaced in it.
struct CDeferredFileFlushes::CState {
    std::string strPrefix;  // the folder with a trailing "/"
    std::vector<std::string> paths;
    bool bNamesKnown;                // the folder holds just the files in names
    std::vector<std::string> names;  // their names as on the disk
};

namespace {

// The batch now in force; the latest made wins.
CDeferredFileFlushes::CState* s_pDeferredFlushes = nullptr;

bool FlushLater(const char* pszNative)
{
    return s_pDeferredFlushes != nullptr && strncmp(pszNative, s_pDeferredFlushes->strPrefix.c_str(),
                                                    s_pDeferredFlushes->strPrefix.size()) == 0;
}

// Flushed as the write itself would have flushed it.
bool FlushFileAt(const char* pszNative)
{
    CFile file;
    return file.OpenNative(pszNative, FILE_MODE_READ | FILE_TYPE_BINARY) && file.Flush() && file.Close();
}

// The batch whose folder holds just the files it knows, when the path names
// a file right in that folder; null otherwise.
CDeferredFileFlushes::CState* BatchKnowingNamesOf(const char* pszPath)
{
    CDeferredFileFlushes::CState* pState = s_pDeferredFlushes;
    if (pState == nullptr || !pState->bNamesKnown ||
        strncmp(pszPath, pState->strPrefix.c_str(), pState->strPrefix.size()) != 0)
        return nullptr;
    const char* pszName = pszPath + pState->strPrefix.size();
    if (pszName[0] == '\0' || strpbrk(pszName, "/\\") != nullptr || !IsValidUtf8(pszPath))
        return nullptr;
    return pState;
}

// The file of the batch's folder that a name finds as a lookup without
// regard to case finds it: the name itself when there is such a file, else
// the smallest byte-wise of those equal to it in another case, else the
// name as written.
std::string KnownPath(const CDeferredFileFlushes::CState& state, const std::string& strName)
{
    const std::string* pFound = nullptr;
    for (const std::string& strKnown : state.names) {
        if (strKnown == strName)
            return state.strPrefix + strKnown;
        if (NamesEqualNoCase(strKnown.c_str(), strName.c_str()) && (pFound == nullptr || strKnown < *pFound))
            pFound = &strKnown;
    }
    return state.strPrefix + (pFound != nullptr ? *pFound : strName);
}

}  // namespace

EReplaceResult ReplaceFileContents(const char* pszPath, const std::function<bool(CFile&)>& write)
{
    const CString strTemp = CString(pszPath) + ".tmp";
    // Both names resolve as CFile resolves them, so that the rename lands on
    // the existing file whatever the letter case of the name asked for. They
    // share their folder, so one listing of it answers for both, and the
    // temporary file is opened and renamed under the name found here; a
    // batch that knows its folder's names answers without the disk.
    CString temp, target;
    CDeferredFileFlushes::CState* pKnown = BatchKnowingNamesOf(pszPath);
    if (pKnown != nullptr) {
        const std::string strName = pszPath + pKnown->strPrefix.size();
        temp = KnownPath(*pKnown, strName + ".tmp").c_str();
        target = KnownPath(*pKnown, strName).c_str();
    } else {
        CPathLookupMemo memo;
        temp = CNativePath(strTemp, memo).GetPath();
        target = CNativePath(pszPath, memo).GetPath();
    }
    CFile file;
    if (!file.OpenNative(temp, FILE_MODE_WRITE | FILE_MODE_CREATE | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return EReplaceResult::CannotCreate;
    const bool bLater = FlushLater(target);
    bool bOk = write(file) && (bLater || file.Flush());
    bOk = file.Close() && bOk;
    EReplaceResult result = bOk ? EReplaceResult::Replaced : EReplaceResult::CannotWrite;
    if (bOk && rename(temp, target) != 0)
        result = EReplaceResult::CannotRename;
    if (result != EReplaceResult::Replaced) {
        // A temporary file that stays is a name the batch does not know.
        if (unlink(temp) != 0 && errno != ENOENT && pKnown != nullptr)
            pKnown->bNamesKnown = false;
    } else if (bLater) {
        s_pDeferredFlushes->paths.emplace_back(static_cast<const char*>(target));
    }
    if (pKnown != nullptr && result == EReplaceResult::Replaced) {
        const std::string strLanded = static_cast<const char*>(target) + pKnown->strPrefix.size();
        if (std::find(pKnown->names.begin(), pKnown->names.end(), strLanded) == pKnown->names.end())
            pKnown->names.push_back(strLanded);
    }
    return result;
}

CDeferredFileFlushes::CDeferredFileFlushes(const char* pszNativeFolder, bool bMadeEmpty) : m_pState(nullptr)
{
    // A folder that did not resolve defers nothing: every file is flushed
    // as always.
    if (pszNativeFolder != nullptr && pszNativeFolder[0] != '\0') {
        m_pState = new CState{std::string(pszNativeFolder) + "/", {}, bMadeEmpty, {}};
        s_pDeferredFlushes = m_pState;
    }
}

CDeferredFileFlushes::~CDeferredFileFlushes()
{
    if (s_pDeferredFlushes == m_pState)
        s_pDeferredFlushes = nullptr;
    delete m_pState;
}

bool CDeferredFileFlushes::Flush()
{
    bool bOk = true;
    if (m_pState != nullptr) {
        for (const std::string& strPath : m_pState->paths)
            bOk = FlushFileAt(strPath.c_str()) && bOk;
        if (s_pDeferredFlushes == m_pState)
            s_pDeferredFlushes = nullptr;
        delete m_pState;
        m_pState = nullptr;
    }
    return bOk;
}
