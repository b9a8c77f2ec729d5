#include "multiplayer/dpwrapper/DPStream.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

DPSocketStream::DPSocketStream(int nSocket) : m_nSocket(nSocket)
{
    if (m_nSocket >= 0) {
        const int nFlags = fcntl(m_nSocket, F_GETFL, 0);
        if (nFlags >= 0)
            fcntl(m_nSocket, F_SETFL, nFlags | O_NONBLOCK);
    }
}

DPSocketStream::~DPSocketStream()
{
    Close();
}

DPStreamResult DPSocketStream::Read(void* pBuffer, size_t nSize, size_t& nRead)
{
    if (m_nSocket < 0)
        return DPStreamResult::kError;
    if (nSize == 0) {
        nRead = 0;
        return DPStreamResult::kSuccess;
    }
    for (;;) {
        const ssize_t n = recv(m_nSocket, pBuffer, nSize, 0);
        if (n > 0) {
            nRead = size_t(n);
            return DPStreamResult::kSuccess;
        }
        if (n == 0)
            return DPStreamResult::kEndOfStream;
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? DPStreamResult::kBlock : DPStreamResult::kError;
    }
}

DPStreamResult DPSocketStream::Write(const void* pBytes, size_t nSize, size_t& nWritten)
{
    if (m_nSocket < 0)
        return DPStreamResult::kError;
    if (nSize == 0) {
        nWritten = 0;
        return DPStreamResult::kSuccess;
    }
    for (;;) {
        // MSG_NOSIGNAL: a peer gone must be an error here, not a signal.
        const ssize_t n = send(m_nSocket, pBytes, nSize, MSG_NOSIGNAL);
        if (n >= 0) {
            nWritten = size_t(n);
            return n > 0 ? DPStreamResult::kSuccess : DPStreamResult::kBlock;
        }
        if (errno == EINTR)
            continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? DPStreamResult::kBlock : DPStreamResult::kError;
    }
}

void DPSocketStream::Close()
{
    if (m_nSocket >= 0) {
        close(m_nSocket);
        m_nSocket = -1;
    }
}
