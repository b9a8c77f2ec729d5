#pragma once

// Processor features that choose between a plain and a vector body of the
// same work. Each is asked of the processor on first use and remembered: on
// a virtual machine every question is a trap to the host, so the program
// asks only what it uses, and only when it first needs the answer, rather
// than filling a whole feature table before main. Off x86 both are false.

// AVX2, and the operating system saves the wide registers it needs.
bool CpuHasAvx2();
// SSE3.
bool CpuHasSse3();
