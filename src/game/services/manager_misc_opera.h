#pragma once
// Opens this app's store page, the developer page, other apps' pages and the privacy page,
// either through the store app's deep link or as the store's web page.
#include <string>

#include "game/data/singleton.h"

namespace game {

// ManagerMiscOpera::Instance() is the process-wide one.
class ManagerMiscOpera : public Singleton<ManagerMiscOpera> {
 public:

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
  friend class Singleton<ManagerMiscOpera>;
  ManagerMiscOpera() = default;
  static void Open(const std::string& address);
};

}  // namespace game
