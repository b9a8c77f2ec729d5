// The durable file steps of the save floors, written with bare system calls:
// a file replaced through a temporary (write, flush, rename) and a folder's
// entries flushed. Each floor calls them as many times as the project's save
// flushes and renames, so that both sides wait for the device alike.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace bench_durable {

// Writes the bytes to "<path>.tmp", flushes them to the device and renames
// the file over the path. False when a step fails.
inline bool WriteFlushRename(const std::string& strPath, const std::vector<uint8_t>& bytes)
{
    const std::string strTemp = strPath + ".tmp";
    int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool bOk = write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size());
    bOk = fsync(fd) == 0 && bOk;
    bOk = close(fd) == 0 && bOk;
    return bOk && rename(strTemp.c_str(), strPath.c_str()) == 0;
}

// Writes the bytes to "<path>.tmp" and renames the file over the path with
// no flush yet: for a folder nothing reads until it is flushed and swapped
// in, whose files are flushed together just before (FlushAndClose). The
// open descriptor, or -1 when a step fails.
inline int WriteRenameUnflushed(const std::string& strPath, const std::vector<uint8_t>& bytes)
{
    const std::string strTemp = strPath + ".tmp";
    int fd = open(strTemp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return -1;
    if (write(fd, bytes.data(), bytes.size()) != ssize_t(bytes.size()) ||
        rename(strTemp.c_str(), strPath.c_str()) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Flushes a file written by WriteRenameUnflushed and closes it.
inline bool FlushAndClose(int fd)
{
    if (fd < 0)
        return false;
    bool bOk = fsync(fd) == 0;
    return close(fd) == 0 && bOk;
}

// Flushes a folder's entries (names made, renamed or removed) to the device.
inline bool FlushFolder(const std::string& strFolder)
{
    int fd = open(strFolder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool bOk = fsync(fd) == 0;
    return close(fd) == 0 && bOk;
}

}  // namespace bench_durable
