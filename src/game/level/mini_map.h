#pragma once
// The radar in the HUD: one marker per live enemy a spawner made, placed around the player at
// every physics step, the frame turned with the view's heading. A monster out of the radar's
// range is a mark on its rim, pointing its way.
#include <vector>

#include "engine/engine.h"
#include "engine/ui.h"

namespace kit {
class EnemyHealth;
}

namespace game {

// One marker.
class MiniMapItem : public engine::Component {
 public:
  engine::Ref<engine::SceneObject> monsterObj;
  engine::Ref<kit::EnemyHealth> healthSc;  // whose hit points decide whether the marker moves
  bool onRim = false;  // the monster is out of range: the marker is the rim's mark
};

class MiniMapPanel : public engine::Panel {
 public:
  MiniMapPanel() { holdsPointer = false; }  // laid over play
  std::vector<engine::Ref<MiniMapItem>> EnemyMiniList;  // in registration order
  // World distance of the rim: set at the first frame to where a marker meets the frame's
  // edge (half the frame's side less the rim mark's half length, over ScaleVal).
  float MaxDistance = 100;
  float MinDistance = 0;
  engine::UIRect* MiniMapFrame = nullptr;    // the markers' parent, turned with the view
  MiniMapItem* PointTemplate = nullptr;      // every marker is a copy of its object
  bool ReadySuccess = false;                 // set by the first registration
  float ScaleVal = 0.1f;                     // frame units per world unit
  glm::vec2 rimMarkSize{4, 12};              // a rim mark's box, its length along the way out
  engine::Ref<engine::SceneObject> ViewCamera;  // the view rig (the main camera's parent)

  void RegisterEnemy(engine::SceneObject& monster);
  void UnRegisterEnemy(engine::SceneObject& monster);
  // One placement of every marker; the physics step runs it while ReadySuccess is set.
  void PlaceMarkers();

  void FirstFrame() override;
  void PhysicsStep() override;

 private:
  // A marker out of range is the rim's mark, turned its way; back in range, a dot again.
  void ShowOnRim(MiniMapItem& item, bool onRim, float dx, float dz);
  int made_ = 0;  // markers made so far, for their names
  glm::vec2 dotSize_{10, 10};  // a marker's box in range: the template's
  bool dotRound_ = true;
};

}  // namespace game
