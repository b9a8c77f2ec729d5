# ostrel_benchmark(<file> LIBS <libraries>) for each benchmark.
ostrel_benchmark(sound_acm.cpp LIBS sound)
ostrel_benchmark(foundation_bench.cpp LIBS foundation)
