// Host functions that statements call by name through the table cfunctions.
//
// The table holds a 32-bit handle, never a function address: any statement
// text (a settings file, a menu script) can write that column, so the
// evaluator only ever calls what the host registered here.  The host
// registers a function, stores the handle with
//     INSERT INTO cfunctions( name, cfunction ) VALUES( $1, ?2 );
// and statements call it as .name( 'argument' ) for an integer result or as
// ^name( 'argument' ) for a text result.  A handle that was never issued, was
// released, or lacks the form a call asks for fails the statement.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Integer form: the call's argument text -> result.
typedef int32_t (*sql_cfunctionint)(const char* argument);
// Text form: writes a NUL-terminated text into buffer (room bytes) and
// returns the bytes it used, NUL included.
typedef int32_t (*sql_cfunctiontext)(char* buffer, int32_t room, const char* argument);

// A handle for a host function with one or both forms (the other may be
// null); 0 when neither is given or the handle table is full.
int32_t sql_registercfunction(sql_cfunctionint intform, sql_cfunctiontext textform);
// Withdraws a handle: 1, or 0 when it was not a live C-function handle.
int32_t sql_releasecfunction(int32_t handle);

#ifdef __cplusplus
}
#endif
