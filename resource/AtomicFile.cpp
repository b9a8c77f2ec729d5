#include "resource/AtomicFile.h"

#include <cstdio>

#include <unistd.h>

#include "foundation/CString.h"
#include "foundation/File.h"
#include "foundation/NativePath.h"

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
    bool bOk = write(file) && file.Flush();
    bOk = file.Close() && bOk;
    EReplaceResult result = bOk ? EReplaceResult::Replaced : EReplaceResult::CannotWrite;
    if (bOk && rename(temp, target) != 0)
        result = EReplaceResult::CannotRename;
    if (result != EReplaceResult::Replaced)
        unlink(temp);
    return result;
}
