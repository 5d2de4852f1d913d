#include "platform/analytics_sink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <utility>

#include <nlohmann/json.hpp>

namespace platform {

AnalyticsSink::AnalyticsSink(std::string ndjsonPath, ErrorLog logError)
    : path_(std::move(ndjsonPath)), logError_(std::move(logError)) {
  if (path_.empty()) return;
  // The data folder may not exist yet on a fresh install.
  std::error_code ec;
  const auto parent = std::filesystem::path(path_).parent_path();
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);
  errno = 0;
  out_.open(path_, std::ios::out | std::ios::app | std::ios::binary);
  if (!out_) {
    ReportFileError(std::string("cannot open ") + (errno ? std::strerror(errno) : "file"));
    return;
  }
  fileUsable_ = true;
}

void AnalyticsSink::ReportFileError(const std::string& what) {
  fileUsable_ = false;
  if (errorReported_) return;
  errorReported_ = true;
  if (logError_) logError_("analytics: " + what + ": " + path_ + " (events kept in memory only)");
}

AnalyticsSink::Result AnalyticsSink::SendEvent(const std::string& name,
                                               const engine::EventParams& params) {
  if (!enabled_) return Result::Disabled;
  if (recent_.size() == kKeptEvents) recent_.pop_front();
  recent_.push_back({name, params});
  if (!fileUsable_) return Result::Ok;

  nlohmann::ordered_json line;
  line["name"] = name;
  auto& obj = line["params"] = nlohmann::ordered_json::object();
  for (const auto& param : params) {
    std::visit([&](const auto& v) { obj[param.first] = v; }, param.second);
  }
  // Text comes from game data and player input; bad UTF-8 must not cost the event.
  out_ << line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << '\n';
  out_.flush();
  if (!out_) ReportFileError("write failed");
  return Result::Ok;
}

std::vector<engine::AnalyticsEvent> AnalyticsSink::TakeRecent() {
  std::vector<engine::AnalyticsEvent> out(std::make_move_iterator(recent_.begin()),
                                          std::make_move_iterator(recent_.end()));
  recent_.clear();
  return out;
}

}  // namespace platform
