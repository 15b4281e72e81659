#include "platform/os/open_file.h"

#include <fcntl.h>

namespace game {

int OpenToRead(const std::string& path) {
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

}  // namespace game
