#pragma once
// Compiled-in ad network and store settings.
#include <string>

#include "engine/backends.h"

namespace game {

struct AllAdsId {
  static constexpr bool AdsTestMode = false;
  static constexpr engine::BannerPosition BannerPositionKestraAds = engine::BannerPosition::TopCenter;

  // The maker's developer-page id in the app store.
  static inline const std::string DevId = "6402851937164025583";
  // This app's store package id, and two other apps of ours (none yet).
  static inline const std::string DetailsId = "com.corvinta.Ravelmoor";
  static inline const std::string Details1Id = "";
  static inline const std::string Details2Id = "";
  static inline const std::string PrivacyPolicyUrl = "https://corvinta.example/ravelmoor/privacy";
  // The ad network's id of this game.
  static inline const std::string KestraAdsGameID = "5170384";

  // The app store's web pages live under this host.
  static inline const std::string StoreWebHost = "https://play.example.com";
  // Link forms; {0} is replaced by the id.
  static inline const std::string StoreAppDetailsForm = "market://details?id={0}";
  static inline const std::string StoreAppDevForm = "market://dev?id={0}";
  static inline const std::string StoreWebDetailsForm = StoreWebHost + "/store/apps/details?id={0}";
  static inline const std::string StoreWebDevForm = StoreWebHost + "/store/apps/dev?id={0}";
};

}  // namespace game
