#include "resource/AtomicFile.h"

#include <cstdio>

#include "foundation/CString.h"
#include "foundation/File.h"
#include "foundation/NativePath.h"

EReplaceResult ReplaceFileContents(const char* pszPath, const std::function<bool(CFile&)>& write)
{
    const CString strTemp = CString(pszPath) + ".tmp";
    CFile file;
    if (!file.Open(strTemp, FILE_MODE_WRITE | FILE_MODE_CREATE | FILE_SHARE_EXCLUSIVE | FILE_TYPE_BINARY))
        return EReplaceResult::CannotCreate;
    bool bOk = write(file) && file.Flush();
    bOk = file.Close() && bOk;
    EReplaceResult result = bOk ? EReplaceResult::Replaced : EReplaceResult::CannotWrite;
    // Both names resolve as CFile resolves them, so that the rename lands on
    // the existing file whatever the letter case of the name asked for.
    if (bOk && rename(CNativePath(strTemp), CNativePath(pszPath)) != 0)
        result = EReplaceResult::CannotRename;
    if (result != EReplaceResult::Replaced)
        CFile::Remove(strTemp);
    return result;
}
