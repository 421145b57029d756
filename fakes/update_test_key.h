#pragma once
// The test key pair of the online update (fakes/data/update-test.*): tests,
// the simulator and the demo sign updates with it; builds trust its public
// half unless a release sets its own.
#include "update/update_manifest.h"

namespace qv {

const Ed25519Key& TestUpdatePrivateKey();

}  // namespace qv
