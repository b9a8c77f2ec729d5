#pragma once

// What the last attempt to join a session learned about the versions: that
// the host refused this machine's version (and why), with the two version
// texts. The start screen shows it after the join failed; it clears the
// report once shown. Part of the packet exchange.

#include <cstdint>

#include "foundation/CString.h"

class CVersionMismatchReport {
public:
    bool HasVersionMismatch() const { return m_bVersionMismatch != 0; }
    void SetVersionMismatch(bool bMismatch) { m_bVersionMismatch = bMismatch ? 1 : 0; }
    // 1 to 4 name the reason the host gave; anything else has no text.
    int32_t GetVersionMismatchReason() const { return m_nVersionMismatchReason; }
    void SetVersionMismatchReason(int32_t nReason) { m_nVersionMismatchReason = nReason; }
    const CString& GetServerVersion() const { return m_strServerVersion; }
    const CString& GetClientVersion() const { return m_strClientVersion; }
    void SetVersions(const CString& strServer, const CString& strClient)
    {
        m_strServerVersion = strServer;
        m_strClientVersion = strClient;
    }

private:
    uint8_t m_bVersionMismatch = 0;       // the last join failed on versions
    int32_t m_nVersionMismatchReason = 0; // the host's reason code
    CString m_strServerVersion;           // the host's version text
    CString m_strClientVersion;           // this machine's version text
};
