#pragma once
// Opens this app's store page, the developer page, other apps' pages and the privacy page,
// either through the store app's deep link or as the store's web page.
#include <atomic>
#include <mutex>
#include <string>

namespace game {

class ManagerMiscOpera {
 public:
  // Created on first use under a lock; never released.
  static ManagerMiscOpera& Instance();

  ManagerMiscOpera(const ManagerMiscOpera&) = delete;
  ManagerMiscOpera& operator=(const ManagerMiscOpera&) = delete;

  // useAppOpen: the store app's deep link; otherwise the store's web page.
  void OpenGameDetails(bool useAppOpen);
  void OpenGameDev(bool useAppOpen);
  // index 1 and 2 pick the other apps; any other index is this app.
  void OpenOtherGameDetails(bool useAppOpen, int index);
  void OpenPrivacyPolicy();

  // The addresses the operations above open.
  static std::string DetailsLink(bool useAppOpen, const std::string& packageId);
  static std::string DevLink(bool useAppOpen, const std::string& devId);

 private:
  ManagerMiscOpera() = default;
  static void Open(const std::string& address);

  static inline std::atomic<ManagerMiscOpera*> m_instance{nullptr};
  static inline std::mutex m_lock;
};

}  // namespace game
