#include "platform/analytics_sink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

AnalyticsSink::AnalyticsSink(std::string ndjsonPath, ErrorLog logError, off_t rotateAt)
    : path_(std::move(ndjsonPath)), logError_(std::move(logError)), rotateAt_(rotateAt) {
  if (path_.empty()) return;
  // The data folder may not exist yet on a fresh install.
  std::error_code ec;
  const auto parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  // Non-blocking, so that a FIFO or a device in its place never holds up the open.
  const int fd = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0600);
  if (fd < 0) {
    ReportFileError(std::string("cannot open ") + std::strerror(errno));
    return;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    ReportFileError("not a regular file");
    return;
  }
  ::fcntl(fd, F_SETFL, O_APPEND);  // a regular file: plain writes from here on
  fd_ = fd;
  size_ = st.st_size;
  if (size_ == 0) return;
  char last = '\n';
  if (::pread(fd_, &last, 1, size_ - 1) != 1) last = '\n';
  // A torn line from a session cut short: end it, so the next event is a line of its own.
  if (last != '\n' && !Append("\n")) {
    ReportFileError(std::string("cannot end the torn last line (") + std::strerror(errno) + ")");
  }
}

AnalyticsSink::~AnalyticsSink() {
  if (fd_ >= 0) ::close(fd_);
}

void AnalyticsSink::ReportFileError(const std::string& what) {
  if (errorReported_) return;
  errorReported_ = true;
  if (logError_) logError_("analytics: " + what + ": " + path_ + " (events kept in memory only)");
}

// The file moves to <path>.1 whole, so every line stays in one file or the other.
bool AnalyticsSink::Rotate() {
  const std::string older = path_ + ".1";
  const bool moved = ::rename(path_.c_str(), older.c_str()) == 0;
  const int moveErr = errno;
  ::close(fd_);
  fd_ = -1;
  size_ = 0;
  if (!moved) {
    ReportFileError("cannot move the full file to " + older + " (" + std::strerror(moveErr) + ")");
    return false;
  }
  // Exclusive and never through a link: the name was just freed, anything there now is not ours.
  fd_ = ::open(path_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd_ < 0) {
    ReportFileError(std::string("cannot start a new file after the full one (") + std::strerror(errno) + ")");
    return false;
  }
  return true;
}

bool AnalyticsSink::Append(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // Back to the last whole line, so that nothing ever runs on from a torn one; the rest of
    // the session's events stay in memory.
    const int err = n < 0 ? errno : ENOSPC;
    if (::ftruncate(fd_, size_) != 0) {
      // Nothing more to do: the next session's open ends the torn line.
    }
    ::close(fd_);
    fd_ = -1;
    errno = err;
    return false;
  }
  size_ += static_cast<off_t>(bytes.size());
  return true;
}

AnalyticsSink::Result AnalyticsSink::SendEvent(const std::string& name,
                                               const engine::EventParams& params) {
  if (!enabled_) return Result::Disabled;
  if (recent_.size() == kKeptEvents) recent_.pop_front();
  recent_.push_back({name, params});
  if (fd_ < 0 && !watcher_) return Result::Ok;

  nlohmann::ordered_json line;
  line["name"] = name;
  auto& obj = line["params"] = nlohmann::ordered_json::object();
  for (const auto& param : params) {
    std::visit([&](const auto& v) { obj[param.first] = v; }, param.second);
  }
  // Text comes from game data and player input; bad UTF-8 must not cost the event.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  if (watcher_) watcher_(text);
  if (fd_ < 0) return Result::Ok;
  const std::string lineBytes = text + '\n';
  if (size_ > 0 && size_ + static_cast<off_t>(lineBytes.size()) > rotateAt_ && !Rotate()) return Result::Ok;
  if (!Append(lineBytes)) ReportFileError(std::string("write failed (") + std::strerror(errno) + ")");
  return Result::Ok;
}

std::vector<engine::AnalyticsEvent> AnalyticsSink::TakeRecent() {
  std::vector<engine::AnalyticsEvent> out(std::make_move_iterator(recent_.begin()),
                                          std::make_move_iterator(recent_.end()));
  recent_.clear();
  return out;
}

}  // namespace platform
