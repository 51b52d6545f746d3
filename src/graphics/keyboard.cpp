/*
 * Holds the one process-wide key state, built on first use.
 */
#include "keyboard.h"

namespace mevok {

TKeyboard& Keyboard() {
  static TKeyboard keyboard;
  return keyboard;
}

}  // namespace mevok
