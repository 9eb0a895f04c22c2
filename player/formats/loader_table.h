// The loader table: every format the player reads, tried in this order
// until one claims the file (Song.Detect).
//
// Adding a format: write player/formats/<format>.cpp defining
//   constinit const LoaderEntry <Format>Entry = {"NAME", Claims, Load};
// declare it below and put its address on its line of LoaderTable. Its
// writer for test fixtures goes into player/writers/ as <format>_writer.{h,cpp}.
#pragma once
#include <array>

#include "player/loader.h"

namespace player {

constexpr int LoaderCount = 8;

extern const LoaderEntry RefusalEntry;      // refusal.cpp: "QZPLAY" files
extern const LoaderEntry Composer669Entry;  // 669.cpp: "if" at 0
extern const LoaderEntry OktEntry;          // okt.cpp: "OKTASONG" at 0
extern const LoaderEntry S3mEarlyEntry;     // s3m_early.cpp: "SCRM" at 60
extern const LoaderEntry S3mEntry;          // s3m.cpp: "SCRM" at 44
extern const LoaderEntry StmEntry;          // stm.cpp: "!Scream!" at 20
extern const LoaderEntry ArchiveEntry;      // archive.cpp: S3M members of an "MZ" file
extern const LoaderEntry ModEntry;          // mod.cpp: MOD family, always tries

extern const std::array<const LoaderEntry*, LoaderCount> LoaderTable;

}  // namespace player
