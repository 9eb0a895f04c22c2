// vzsetup: writes the reader's sound configuration, vzine.ini.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <vector>

#include "interactive.h"
#include "setup_options.h"
#include "tools/shared/config_file.h"

namespace {

void PrintHelp() {
  std::printf(
      "Usage: vzsetup [OPTIONS]\n"
      "Writes vzine.ini, the 9-byte sound configuration of the vzine reader.\n"
      "Without options it shows a numbered menu.\n"
      "\n"
      "  --device NAME   sound output: none, or one of Speaker, AdLib, File, DAC-SB,\n"
      "                  Mix-DAC-SB, Mix2-DAC-SB, DAC-Mono, DAC-Stereo, Mix-DAC-Stereo,\n"
      "                  Mix2-DAC-Stereo, SBlaster-Mono, DMA-SB-Mono, DMA-SB-Stereo,\n"
      "                  Mix-DMA-SB-Stereo, Mix2-DMA-SB-Stereo (any case; the start of\n"
      "                  one name will do; vzplay --device takes the same names)\n"
      "  --rate HZ       mixing rate, 10000 to 22000 in steps of 1000\n"
      "  --dma N         Sound Blaster 8-bit DMA channel: 0, 1 or 3\n"
      "  --irq N         Sound Blaster IRQ: 2, 3, 5, 7 or 10\n"
      "  --filter on|off output filter\n"
      "  --halve on|off  store long samples at half length to save memory\n"
      "  --show          print the configuration (after any changes), the device\n"
      "                  named as --device takes it\n"
      "  --file PATH     the file to read and write (default: vzine.ini); a symbolic\n"
      "                  link is written through, to the file it names\n"
      "  --keep-invalid  write a field the reader refuses (a byte out of its range,\n"
      "                  shown as invalid) as it is, instead of refusing to write\n"
      "  -q, --quiet     no notes, only errors\n"
      "  -h, --help      this text;  -V, --version  the program's version\n"
      "\n"
      "Options that take a value accept it as --name VALUE or --name=VALUE.\n"
      "Reads and writes PATH; an existing file is the starting point. The menu\n"
      "asks before it replaces an existing file.\n"
      "Exit status: 0 on success; 1 when the file cannot be read as a\n"
      "configuration or cannot be written, a write would leave a field the reader\n"
      "refuses (without --keep-invalid; nothing is then written), or standard\n"
      "output fails; 2 on a bad option or value.\n");
}

}  // namespace

// Works on one record in memory: read it, change it by options or menu, check it, write it, print
// it. The write comes after all the checks, so each earlier return leaves the file as it was.
int main(int argc, char** argv) {
  vzsetup::Options options;
  if (auto why = vzsetup::ParseOptions(argc, argv, options)) {
    std::fprintf(stderr, "vzsetup: %s\n", why->c_str());
    return 2;
  }
  // Help wins over version when both are given, and both return before the configuration file is
  // opened.
  if (options.help) {
    PrintHelp();
    return 0;
  }
  if (options.version) {
    std::printf("vzsetup %s\n", VZ_VERSION);
    return 0;
  }

  std::string problem;
  const tools::ConfigFileRead existing = tools::ReadConfigFile(options.file);
  // A copy, so that `existing.record` keeps what was read; the device note further down compares
  // the two.
  app::ConfigRecord record = existing.record;
  using Result = tools::ConfigFileRead::Result;
  // Stopping here keeps the program from writing over a file whose contents it could not read. A
  // wrong size is milder: it only gets a message, and the run goes on.
  if (existing.result == Result::Unreadable) {
    std::fprintf(stderr, "vzsetup: %s\n", existing.problem.c_str());
    return 1;
  }
  if (!options.quiet && existing.result == Result::WrongSize) {
    std::fprintf(stderr, "vzsetup: %s; starting from the defaults\n", existing.problem.c_str());
  }

  // Later changes win: "--rate 12000 --rate 15000" leaves 15000. One bad value ends the run before
  // anything is written, even if earlier changes were accepted.
  for (const std::string& change : options.changes) {
    if (auto why = vzsetup::ApplyChange(change, record)) {
      std::fprintf(stderr, "vzsetup: %s\n", why->c_str());
      return 2;
    }
  }

  // With --show alone there are no changes, so nothing is written. In menu mode the list is empty
  // too, and the menu's answer decides instead.
  bool save = !options.changes.empty();
  if (options.interactive) {
    // A file of the wrong size counts as there, so the menu asks before replacing it as well.
    const bool file_there = existing.result != Result::Missing;
    save = vzsetup::RunMenu(record, std::cin, std::cout, file_there ? options.file : "");
  }
  // The fields the reader refuses in what would be written (or, with no
  // write, in what is there): every one named.
  const std::vector<app::ConfigProblem> problems = app::ConfigProblems(record);
  // Bad fields block only a write. A plain --show of such a file reports them and carries on.
  const bool refuse = save && !problems.empty() && !options.keep_invalid;
  // The loop variable hides the outer `problem` string, which the write below still uses for its
  // own message.
  for (const app::ConfigProblem& problem : problems) {
    // --quiet drops these lines when they are mere notes, but not when the write is refused, since
    // they then tell which fields caused the error.
    if (!refuse && options.quiet) continue;
    std::fprintf(stderr, "vzsetup: %s: %s (the reader %s)%s\n", options.file.c_str(),
                 problem.why.c_str(),
                 problem.field == app::ConfigField::SoundDevice ||
                         problem.field == app::ConfigField::MixRateRow
                     ? "plays no music with it"
                     : "uses its built-in value instead",
                 save && !refuse ? "; kept as it is" : "");
  }
  if (refuse) {
    std::fprintf(stderr,
                 "vzsetup: %s not written: set the field%s named above, or give --keep-invalid "
                 "to write %s as %s\n",
                 options.file.c_str(), problems.size() > 1 ? "s" : "",
                 problems.size() > 1 ? "them" : "it", problems.size() > 1 ? "they are" : "it is");
    return 1;
  }
  // (The menu says it when the output is chosen.)
  if (save && !options.interactive && record.SoundDevice != existing.record.SoundDevice &&
      !options.quiet) {
    // Reached only when an option really changed the device byte; naming the device the file
    // already holds gives no note.
    if (auto note = vzsetup::DeviceNote(record.SoundDevice)) {
      std::fprintf(stderr, "vzsetup: note: %s\n", note->c_str());
    }
  }
  // Without `save` the left side is false and the file is not touched.
  if (save && !tools::WriteConfigFile(options.file, record, problem)) {
    std::fprintf(stderr, "vzsetup: cannot write %s\n", problem.c_str());
    return 1;
  }
  // Prints the record in memory after the write, so a failed write returns before any of this text
  // appears.
  if (options.show) std::cout << vzsetup::Describe(record);
  // Output is buffered, so a full disk or a closed pipe may show only on the flush. Without this
  // test the program could return 0 although the --show text was lost.
  if (!std::cout.flush() || std::fflush(stdout) != 0) {
    std::fprintf(stderr, "vzsetup: cannot write standard output: %s\n", std::strerror(errno));
    return 1;
  }
  return 0;
}
