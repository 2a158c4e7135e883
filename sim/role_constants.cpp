#include "role_constants.h"

#include "game_layout.h"
#include "game_memory.h"

namespace sim {
namespace {

// Our own plausible figures, in map units and units per second: three ranges and speeds of
// wandering, four ranges at which enemies lock on and four at which they pursue (the last one
// is what the encounter switch sets to 0 and back to 10), the NPCs' walking and running, the
// protagonist's walking (100) and running (200), two jump lengths and the gravity.
constexpr float kStartValues[layout::kRoleConstantCount] = {
    300.0f, 500.0f, 800.0f, 40.0f, 60.0f,  90.5f, 150.0f, 250.0f, 350.0f, 450.0f, 400.0f, 600.0f,
    800.0f, 10.0f,  200.0f, 60.0f, 120.0f, 12.5f, 30.25f, 100.0f, 200.0f, 160.0f, 240.0f, 980.0f,
};

}  // namespace

void FillRoleConstants() {
  for (int k = 0; k < layout::kRoleConstantCount; ++k) {
    Poke(layout::kRoleConstants + static_cast<layout::Address>(k) * layout::kRoleConstantStride,
         kStartValues[k]);
  }
}

}  // namespace sim
