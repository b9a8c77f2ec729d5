# ostrel_fuzzer(<file> LIBS <libraries>) for each fuzz target.
ostrel_fuzzer(sound_acm.cpp LIBS sound)
