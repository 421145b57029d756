#include "fakes/update_test_key.h"

namespace qv {

const Ed25519Key& TestUpdatePrivateKey() {
  static const Ed25519Key key = *KeyFromHex(QV_TEST_UPDATE_PRIVATE_KEY);
  return key;
}

}  // namespace qv
