// A target's seed corpus made when it starts: libFuzzer reads its corpus
// folders after LLVMFuzzerInitialize, so a target whose inputs are large
// structured files (a font, a cache the code wrote) puts one good input
// into its first corpus folder when that folder is empty, and the run
// mutates from there rather than from nothing.
#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzzseed {

// The first corpus folder among libFuzzer's arguments (flags begin with
// '-'), or "" when none is given.
inline std::string CorpusFolder(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    std::error_code error;
    if (!argument.empty() && argument[0] != '-' && std::filesystem::is_directory(argument, error)) return argument;
  }
  return std::string();
}

// Copies the file at `from` into the first corpus folder as `name` when the
// folder is empty.
inline void SeedEmptyCorpus(int argc, char** argv, const std::string& from, const std::string& name) {
  const std::string folder = CorpusFolder(argc, argv);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_empty(folder, error) || error) return;
  std::filesystem::copy_file(from, std::filesystem::path(folder) / name, error);
}

// Writes the bytes into the first corpus folder as `name` when the folder
// is empty (a seed the target makes with the product's own code).
inline void SeedEmptyCorpusWith(int argc, char** argv, const std::string& bytes, const std::string& name) {
  const std::string folder = CorpusFolder(argc, argv);
  std::error_code error;
  if (folder.empty() || !std::filesystem::is_empty(folder, error) || error) return;
  std::ofstream(std::filesystem::path(folder) / name, std::ios::binary) << bytes;
}

}  // namespace fuzzseed
