// Writes the benchmarks' large S3M (bench/big_s3m.h) to the path given, for
// the whole-process comparisons with other players.
#include <cstdio>

#include "bench/big_s3m.h"
#include "player/writers/mod_writer.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bench_write_big_s3m FILE\n");
    return 2;
  }
  return player::WriteBytesFile(player::WriteS3m(bench::BigS3m()), argv[1]) ? 0 : 1;
}
