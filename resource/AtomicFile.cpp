#include "resource/AtomicFile.h"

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

}  // namespace

EReplaceResult ReplaceFileContents(const char* pszPath, const std::function<bool(CFile&)>& write)
{
    const CString strTemp = CString(pszPath) + ".tmp";
    // Both names resolve as CFile resolves them, so that the rename lands on
    // the existing file whatever the letter case of the name asked for. They
    // share their folder, so one listing of it answers for both, and the
    // temporary file is opened and renamed under the name found here.
    CPathLookupMemo memo;
    const CNativePath temp(strTemp, memo);
    const CNativePath target(pszPath, memo);
    CFile file;
    if (!file.OpenNative(temp, FILE_MODE_WRITE | FILE_MODE_CREATE | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return EReplaceResult::CannotCreate;
    const bool bLater = FlushLater(target);
    bool bOk = write(file) && (bLater || file.Flush());
    bOk = file.Close() && bOk;
    EReplaceResult result = bOk ? EReplaceResult::Replaced : EReplaceResult::CannotWrite;
    if (bOk && rename(temp, target) != 0)
        result = EReplaceResult::CannotRename;
    if (result != EReplaceResult::Replaced)
        unlink(temp);
    else if (bLater)
        s_pDeferredFlushes->paths.emplace_back(target.c_str());
    return result;
}

CDeferredFileFlushes::CDeferredFileFlushes(const char* pszNativeFolder) : m_pState(nullptr)
{
    // A folder that did not resolve defers nothing: every file is flushed
    // as always.
    if (pszNativeFolder != nullptr && pszNativeFolder[0] != '\0') {
        m_pState = new CState{std::string(pszNativeFolder) + "/", {}};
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
