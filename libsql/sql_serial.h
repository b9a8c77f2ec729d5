#pragma once

// The number sql_latestserial (libsql/sql.h) answers, readable without a
// call, for the callers that read it on every call of their own: the
// resource lookup gives its kept answers while it stands, and the call to
// read it made each lookup save and restore the registers it kept across.
// Only the engine moves it (sql_touchtable).

#include <atomic>
#include <cstdint>

extern std::atomic<uint64_t> sql_serialcounter;

inline uint64_t sql_latestserialnow()
{
    return sql_serialcounter.load(std::memory_order_relaxed);
}
