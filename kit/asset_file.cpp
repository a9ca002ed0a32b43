// Regular files only: the open never waits (O_NONBLOCK keeps a FIFO from
// holding us in open()), then fstat on the same descriptor decides, so what
// is checked is what is read.
#include "kit/asset_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

int OpenAssetFile(const char* path, const char** why, int64_t* size) {
  const char* unused = nullptr;
  if (!why) why = &unused;
  if (!path) {
    *why = "cannot be opened";
    return -1;
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    *why = "cannot be opened";
    return -1;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    *why = "is not a regular file";
    return -1;
  }
  // Reads of a regular file never block anyway; clear the flag so nothing
  // downstream sees EAGAIN.
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  if (size) *size = static_cast<int64_t>(st.st_size);
  return fd;
}

}  // namespace kit
