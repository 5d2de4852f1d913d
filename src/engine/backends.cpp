/*
 * Gives each preference kind its name; a value outside the enum reads as "int".
 */
#include "engine/backends.h"

namespace engine {

const char* KindName(PrefsStore::Kind k) {
  switch (k) {
    case PrefsStore::Kind::Int: return "int";
    case PrefsStore::Kind::Float: return "float";
    case PrefsStore::Kind::Text: return "string";
  }
  return "int";
}

}  // namespace engine
