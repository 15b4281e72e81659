// Windows reads a narrow path in the ANSI code page: the UTF-8 path goes in
// as UTF-16 instead.
#include "platform/os/open_file.h"

#include <fcntl.h>
#include <io.h>

#include "platform/os/windows/wide.h"

namespace game {

int OpenToRead(const std::string& path) {
  return ::_wopen(Widen(path).c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

}  // namespace game
