/*
 * Polls the keys and first pad every 10 ms, and every wait stops as soon as PumpWindowMessages
 * reports nonzero.
 */
#include "core/buttons.h"

#include "kit/kit.h"

bool ButtonHeld(int bits) {
  return PumpWindowMessages() == 0 && (ReadInputBits(INPUT_KEYS_AND_PAD1) & bits) != 0;
}

void WaitWhileHeld(int bits) {
  while (ButtonHeld(bits)) WaitMilliseconds(10);
}

void WaitForPress(int bits) {
  WaitWhileHeld(bits);
  while (PumpWindowMessages() == 0 && !ButtonHeld(bits)) WaitMilliseconds(10);
  WaitWhileHeld(bits);
}
