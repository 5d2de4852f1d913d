#pragma once
// The radar in the HUD: one marker per live enemy a spawner made, placed around the player at
// every physics step, the frame turned with the view's heading.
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
};

class MiniMapPanel : public engine::Panel {
 public:
  MiniMapPanel() { holdsPointer = false; }  // laid over play
  std::vector<engine::Ref<MiniMapItem>> EnemyMiniList;  // in registration order
  float MaxDistance = 100;  // world distance of the outer ring; set from the frame at first frame
  float MinDistance = 0;
  engine::UIRect* MiniMapFrame = nullptr;    // the markers' parent, turned with the view
  MiniMapItem* PointTemplate = nullptr;      // every marker is a copy of its object
  bool ReadySuccess = false;                 // set by the first registration
  float ScaleVal = 0.1f;                     // frame units per world unit
  engine::Ref<engine::SceneObject> ViewCamera;  // the view rig (the main camera's parent)

  void RegisterEnemy(engine::SceneObject& monster);
  void UnRegisterEnemy(engine::SceneObject& monster);
  // One placement of every marker; the physics step runs it while ReadySuccess is set.
  void PlaceMarkers();

  void FirstFrame() override;
  void PhysicsStep() override;

 private:
  int made_ = 0;  // markers made so far, for their names
};

}  // namespace game
