/*
 * Puts an id into an address form and hands the result to the running engine to open. The link
 * builders only make text, so they work without an engine, while opening does nothing when there
 * is none. The privacy address is opened as it stands, with no id filled in.
 */
#include "game/services/manager_misc_opera.h"

#include "engine/engine.h"
#include "game/services/all_ads_id.h"

namespace game {
namespace {

std::string Fill(const std::string& form, const std::string& id) {
  std::string out = form;
  // Only the first marker is replaced, 3 being its length. A form without the marker comes back
  // unchanged and the id goes unused.
  if (auto at = out.find("{0}"); at != std::string::npos) out.replace(at, 3, id);
  return out;
}

}  // namespace

std::string ManagerMiscOpera::DetailsLink(bool useAppOpen, const std::string& packageId) {
  return Fill(useAppOpen ? AllAdsId::StoreAppDetailsForm : AllAdsId::StoreWebDetailsForm, packageId);
}

std::string ManagerMiscOpera::DevLink(bool useAppOpen, const std::string& devId) {
  return Fill(useAppOpen ? AllAdsId::StoreAppDevForm : AllAdsId::StoreWebDevForm, devId);
}

void ManagerMiscOpera::Open(const std::string& address) {
  if (engine::Engine* e = engine::Engine::Current()) e->OpenAddress(address);
}

void ManagerMiscOpera::OpenGameDetails(bool useAppOpen) { Open(DetailsLink(useAppOpen, AllAdsId::DetailsId)); }

void ManagerMiscOpera::OpenGameDev(bool useAppOpen) { Open(DevLink(useAppOpen, AllAdsId::DevId)); }

void ManagerMiscOpera::OpenOtherGameDetails(bool useAppOpen, int index) {
  const std::string& id = index == 1 ? AllAdsId::Details1Id : index == 2 ? AllAdsId::Details2Id : AllAdsId::DetailsId;
  Open(DetailsLink(useAppOpen, id));
}

void ManagerMiscOpera::OpenPrivacyPolicy() { Open(AllAdsId::PrivacyPolicyUrl); }

}  // namespace game
