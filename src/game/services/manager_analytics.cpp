/*
 * Turns a custom event, with optional parameters or a position, into one call on the running
 * engine's analytics service. The name-only and position overloads both go through the overload
 * taking parameters, which alone decides whether anything is sent. The time helpers format the
 * engine clock's local ticks.
 */
#include "game/services/manager_analytics.h"

#include <cstdio>

#include "engine/datetime.h"
#include "engine/engine.h"

namespace game {
namespace {

engine::AnalyticsService* Service() {
  engine::Engine* e = engine::Engine::Current();
  return e ? &e->Analytics() : nullptr;
}

// %g keeps six significant digits and drops trailing zeros: 1.50 becomes "1.5" and 1234567 becomes
// "1.23457e+06". Its longest result fits easily in the buffer.
std::string Decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(v));
  return buf;
}

}  // namespace

void ManagerAnalytics::InitializeAnalytics(engine::AnalyticsService& service) {
  service.SetLimitUserTracking(true);
  service.SetDeviceStatsEnabled(true);
  service.SetEnabled(true);
  service.SetInitializeOnStartup(true);
}

void ManagerAnalytics::LogEvent(const std::string& customEventName) { LogEvent(customEventName, engine::EventParams{}); }

void ManagerAnalytics::LogEvent(const std::string& customEventName, const engine::EventParams& eventData) {
  engine::AnalyticsService* s = Service();
  if (!s || !s->Enabled()) return;
  s->SendEvent(customEventName, eventData);  // the service's verdict changes nothing for the game
}

void ManagerAnalytics::LogEvent(const std::string& customEventName, const glm::vec3& position) {
  LogEvent(customEventName,
           engine::EventParams{{"x", Decimal(position.x)}, {"y", Decimal(position.y)}, {"z", Decimal(position.z)}});
}

std::string ManagerAnalytics::EventTime() {
  engine::Engine* e = engine::Engine::Current();
  // Without a running engine the ticks are 0, so the caller still gets a formatted text.
  return EventTime(e ? e->Clock().NowLocalTicks() : 0);
}

std::string ManagerAnalytics::EventTime(int64_t localTicks) { return engine::FormatEventTime(localTicks); }

}  // namespace game
