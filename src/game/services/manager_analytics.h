#pragma once
// Sends the game's custom events to the engine's analytics service, and drops them while
// the service is disabled. The service is looked up at every call, never kept.
#include <cstdint>
#include <string>

#include <glm/vec3.hpp>

#include "engine/backends.h"
#include "game/data/singleton.h"

namespace game {

class ManagerAnalytics : public Singleton<ManagerAnalytics> {
 public:
  // Limit user tracking, device statistics, enabled and initialise-on-start-up, all on: for
  // each run's own service, where the run starts.
  static void InitializeAnalytics(engine::AnalyticsService& service);

  void LogEvent(const std::string& customEventName);
  void LogEvent(const std::string& customEventName, const engine::EventParams& eventData);
  // Sent as the text parameters "x", "y" and "z".
  void LogEvent(const std::string& customEventName, const glm::vec3& position);

  // The "Time" parameter: the local wall clock as "yyyy-MM-dd HH:mm:ss" followed by Z.
  static std::string EventTime();
  static std::string EventTime(int64_t localTicks);
};

}  // namespace game
