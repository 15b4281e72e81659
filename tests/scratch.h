// A scratch folder of a test's own, made fresh in the system's temporary
// folder and removed with everything in it.
#pragma once

#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>

namespace game::testing {

class Scratch {
 public:
  enum Access {
    kOwnerOnly,
    // Others may pass through, so that a file's own mode is what keeps them out.
    kOthersMayPass,
  };

  explicit Scratch(Access access = kOwnerOnly) {
    namespace fs = std::filesystem;
    std::random_device random;
    for (int tries = 0; tries < 100 && path_.empty(); ++tries) {
      const fs::path candidate =
          fs::temp_directory_path() / ("game-test-" + std::to_string(random()));
      std::error_code ec;
      if (fs::create_directory(candidate, ec)) path_ = candidate;
    }
    if (path_.empty()) throw std::runtime_error("no scratch folder could be made");
    fs::permissions(path_, access == kOwnerOnly ? fs::perms::owner_all
                                                : fs::perms::owner_all | fs::perms::group_exec |
                                                      fs::perms::others_exec);
  }
  ~Scratch() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace game::testing
