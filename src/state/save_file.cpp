#include "state/save_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/core/application.h"
#include "platform/core/files.h"

namespace save_file {

mw::Status write_atomic(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::string tmp = path + ".saving";
  int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return mw::Error{"cannot create " + tmp + ": " + std::strerror(errno)};
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      std::string why = std::strerror(errno);
      ::close(fd);
      ::unlink(tmp.c_str());
      return mw::Error{"cannot write " + tmp + ": " + why};
    }
    done += static_cast<std::size_t>(n);
  }
  // The data must be on disk before the rename makes it the save file.
  if (::fdatasync(fd) != 0) {
    std::string why = std::strerror(errno);
    ::close(fd);
    ::unlink(tmp.c_str());
    return mw::Error{"cannot flush " + tmp + ": " + why};
  }
  if (::close(fd) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return mw::Error{"cannot close " + tmp + ": " + why};
  }
  if (::rename(tmp.c_str(), path.c_str()) != 0) {
    std::string why = std::strerror(errno);
    ::unlink(tmp.c_str());
    return mw::Error{"cannot replace " + path + ": " + why};
  }
  return {};
}

mw::Result<std::string> move_aside(const std::string& path) {
  std::string target = path + ".unreadable";
  for (int i = 2; mw::files::exists(target) || ::access(target.c_str(), F_OK) == 0; ++i) {
    if (i > 1000) return mw::Error{"too many unreadable copies of " + path};
    target = path + ".unreadable-" + std::to_string(i);
  }
  if (std::rename(path.c_str(), target.c_str()) != 0)
    return mw::Error{"cannot move " + path + " aside: " + std::strerror(errno)};
  return target;
}

std::string data_directory() {
  if (auto* app = mw::Application::current()) return app->persistent_data_path();
  return ".";
}

}  // namespace save_file
