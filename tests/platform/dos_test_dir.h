// A scratch directory that is the working directory while a test runs.
#pragma once
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace platform_test {

class DosTestDir : public ::testing::Test {
 protected:
  void SetUp() override {
    // An 8.3 name (vz + 6 characters): an alias would change with the other
    // scratch directories that come and go in /tmp while tests run.
    char pattern[] = "/tmp/vzXXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
  }
  void TearDown() override {
    std::filesystem::current_path(previous_);
    std::filesystem::permissions(dir_, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(dir_);
  }

  // Writes `bytes` to `name` below the scratch directory (creating folders).
  void Put(const std::string& name, const std::string& bytes = "x") {
    const std::filesystem::path path = dir_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
  std::string Get(const std::string& name) {
    std::ifstream in(dir_ / name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) { return std::filesystem::exists(dir_ / name); }

  std::filesystem::path dir_;
  std::filesystem::path previous_;
};

}  // namespace platform_test
