# ostrel_benchmark(<file> LIBS <libraries>) for each benchmark.
