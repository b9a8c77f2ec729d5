# ostrel_fuzzer(<file> LIBS <libraries>) for each fuzz target.
