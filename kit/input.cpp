// Input: held keys and the first game controller, read anew at every call.
#include <SDL2/SDL.h>

#include "kit/kit_internal.h"

namespace kit {
namespace {

// The left stick counts as pushed only past this distance from centre on an axis: an x of 12001
// sets right, 12000 sets nothing, and -12001 sets left.
constexpr int kDeadZone = 12000;  // of 32767 on the left stick

// The one controller that is read, null while none is open; OpenFirstPad sets it and ClosePad
// clears it together with pad_id.
SDL_GameController* pad = nullptr;
// Instance id of pad, -1 while none is open. Removal events are matched against it, so only the
// loss of this controller closes it.
SDL_JoystickID pad_id = -1;

// The classic PC keyboard scan codes (set 1) to SDL scan codes.
constexpr SDL_Scancode kScanToSdl[] = {
    SDL_SCANCODE_UNKNOWN,   SDL_SCANCODE_ESCAPE,    SDL_SCANCODE_1,           // 0-2
    SDL_SCANCODE_2,         SDL_SCANCODE_3,         SDL_SCANCODE_4,           // 3-5
    SDL_SCANCODE_5,         SDL_SCANCODE_6,         SDL_SCANCODE_7,           // 6-8
    SDL_SCANCODE_8,         SDL_SCANCODE_9,         SDL_SCANCODE_0,           // 9-11
    SDL_SCANCODE_MINUS,     SDL_SCANCODE_EQUALS,    SDL_SCANCODE_BACKSPACE,   // 12-14
    SDL_SCANCODE_TAB,       SDL_SCANCODE_Q,         SDL_SCANCODE_W,           // 15-17
    SDL_SCANCODE_E,         SDL_SCANCODE_R,         SDL_SCANCODE_T,           // 18-20
    SDL_SCANCODE_Y,         SDL_SCANCODE_U,         SDL_SCANCODE_I,           // 21-23
    SDL_SCANCODE_O,         SDL_SCANCODE_P,         SDL_SCANCODE_LEFTBRACKET, // 24-26
    SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RETURN, SDL_SCANCODE_LCTRL,       // 27-29
    SDL_SCANCODE_A,         SDL_SCANCODE_S,         SDL_SCANCODE_D,           // 30-32
    SDL_SCANCODE_F,         SDL_SCANCODE_G,         SDL_SCANCODE_H,           // 33-35
    SDL_SCANCODE_J,         SDL_SCANCODE_K,         SDL_SCANCODE_L,           // 36-38
    SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_GRAVE,      // 39-41
    SDL_SCANCODE_LSHIFT,    SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_Z,           // 42-44
    SDL_SCANCODE_X,         SDL_SCANCODE_C,         SDL_SCANCODE_V,           // 45-47
    SDL_SCANCODE_B,         SDL_SCANCODE_N,         SDL_SCANCODE_M,           // 48-50
    SDL_SCANCODE_COMMA,     SDL_SCANCODE_PERIOD,    SDL_SCANCODE_SLASH,       // 51-53
    SDL_SCANCODE_RSHIFT,    SDL_SCANCODE_KP_MULTIPLY, SDL_SCANCODE_LALT,      // 54-56
    SDL_SCANCODE_SPACE,     SDL_SCANCODE_CAPSLOCK,  SDL_SCANCODE_F1,          // 57-59
    SDL_SCANCODE_F2,        SDL_SCANCODE_F3,        SDL_SCANCODE_F4,          // 60-62
    SDL_SCANCODE_F5,        SDL_SCANCODE_F6,        SDL_SCANCODE_F7,          // 63-65
    SDL_SCANCODE_F8,        SDL_SCANCODE_F9,        SDL_SCANCODE_F10,         // 66-68
    SDL_SCANCODE_NUMLOCKCLEAR, SDL_SCANCODE_SCROLLLOCK, SDL_SCANCODE_KP_7,    // 69-71
    SDL_SCANCODE_KP_8,      SDL_SCANCODE_KP_9,      SDL_SCANCODE_KP_MINUS,    // 72-74
    SDL_SCANCODE_KP_4,      SDL_SCANCODE_KP_5,      SDL_SCANCODE_KP_6,        // 75-77
    SDL_SCANCODE_KP_PLUS,   SDL_SCANCODE_KP_1,      SDL_SCANCODE_KP_2,        // 78-80
    SDL_SCANCODE_KP_3,      SDL_SCANCODE_KP_0,      SDL_SCANCODE_KP_PERIOD,   // 81-83
    SDL_SCANCODE_UNKNOWN,   SDL_SCANCODE_UNKNOWN,   SDL_SCANCODE_UNKNOWN,     // 84-86
    SDL_SCANCODE_F11,       SDL_SCANCODE_F12,                                 // 87-88
};
// The 89 entries, indexes 0 to 88, bound the key codes IsKeyDown accepts; codes mapped to unknown
// read as not held.
static_assert(sizeof kScanToSdl / sizeof kScanToSdl[0] == 89);

// Takes the first joystick index that SDL reports as a game controller and that opens. Does
// nothing while a pad is open, so further add events keep the current one.
void OpenFirstPad() {
  if (pad) return;
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    if (!SDL_IsGameController(i)) continue;
    pad = SDL_GameControllerOpen(i);
    if (pad) {
      pad_id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      return;
    }
  }
}

// Leaves no pad and pad_id at -1 whether or not one was open.
void ClosePad() {
  if (pad) SDL_GameControllerClose(pad);
  pad = nullptr;
  pad_id = -1;
}

// The arrows and the keypad's 2, 4, 6 and 8 give the directions; Z, X, C and A give buttons 1 to
// 4. Opposite directions are both set when both keys are held.
int KeyboardBits() {
  const Uint8* k = SDL_GetKeyboardState(nullptr);
  int bits = 0;
  if (k[SDL_SCANCODE_DOWN] || k[SDL_SCANCODE_KP_2]) bits |= INPUT_DOWN;
  if (k[SDL_SCANCODE_LEFT] || k[SDL_SCANCODE_KP_4]) bits |= INPUT_LEFT;
  if (k[SDL_SCANCODE_RIGHT] || k[SDL_SCANCODE_KP_6]) bits |= INPUT_RIGHT;
  if (k[SDL_SCANCODE_UP] || k[SDL_SCANCODE_KP_8]) bits |= INPUT_UP;
  if (k[SDL_SCANCODE_Z]) bits |= INPUT_BUTTON1;
  if (k[SDL_SCANCODE_X]) bits |= INPUT_BUTTON2;
  if (k[SDL_SCANCODE_C]) bits |= INPUT_BUTTON3;
  if (k[SDL_SCANCODE_A]) bits |= INPUT_BUTTON4;
  return bits;
}

// The d-pad, or the left stick past the dead zone, gives the directions; SDL's y axis grows
// downward, so a positive y is down. Face buttons A, B, X and Y give buttons 1 to 4. Gives 0 with
// no pad open.
int PadBits() {
  if (!pad) return 0;
  auto button = [](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(pad, b) != 0; };
  const int ax = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
  const int ay = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
  int bits = 0;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_DOWN) || ay > kDeadZone) bits |= INPUT_DOWN;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_LEFT) || ax < -kDeadZone) bits |= INPUT_LEFT;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT) || ax > kDeadZone) bits |= INPUT_RIGHT;
  if (button(SDL_CONTROLLER_BUTTON_DPAD_UP) || ay < -kDeadZone) bits |= INPUT_UP;
  if (button(SDL_CONTROLLER_BUTTON_A)) bits |= INPUT_BUTTON1;
  if (button(SDL_CONTROLLER_BUTTON_B)) bits |= INPUT_BUTTON2;
  if (button(SDL_CONTROLLER_BUTTON_X)) bits |= INPUT_BUTTON3;
  if (button(SDL_CONTROLLER_BUTTON_Y)) bits |= INPUT_BUTTON4;
  return bits;
}

}  // namespace

// Headless runs touch no SDL input. When the controller subsystem fails to start, no pad is opened
// and only the keyboard is read.
void StartInput() {
  if (g_kit.headless) return;
  // SDL starts with text input on, which hands the keys to an active input
  // method: the game reads held keys only, so it stays off.
  SDL_StopTextInput();
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;  // keyboard only
  OpenFirstPad();
}

// Closes the pad before its subsystem goes, and quits the subsystem only when it is running.
void StopInput() {
  if (g_kit.headless) return;
  ClosePad();
  if (SDL_WasInit(SDL_INIT_GAMECONTROLLER)) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// An added controller is taken only when none is open. The removal of any other controller than
// pad is ignored.
void HandleInputEvent(const SDL_Event& event) {
  if (event.type == SDL_CONTROLLERDEVICEADDED) {
    OpenFirstPad();
  } else if (event.type == SDL_CONTROLLERDEVICEREMOVED && event.cdevice.which == pad_id) {
    ClosePad();
    OpenFirstPad();  // another one may still be plugged in
  }
}

}  // namespace kit

using namespace kit;

// Events are polled first, so the held state is fresh at each call. Headless, the script's keys
// answer for codes 0 to 127. Otherwise code 0 and codes past the table read as not held.
int IsKeyDown(int key) {
  if (!g_kit.started) return 0;
  if (g_kit.headless) {
    const HeadlessInput& in = HeadlessPoll();
    ShowFrontIfChanged();
    return key >= 0 && key < 128 && in.keys[key] ? 1 : 0;
  }
  PollEvents();
  ShowFrontIfChanged();
  if (key <= 0 || key >= static_cast<int>(sizeof kScanToSdl / sizeof kScanToSdl[0])) return 0;
  const SDL_Scancode sc = kScanToSdl[key];
  return sc != SDL_SCANCODE_UNKNOWN && SDL_GetKeyboardState(nullptr)[sc] ? 1 : 0;
}

// Bit 0x1000 of device asks for the keyboard and bit 0x0001 for the first pad; with both set their
// bits are ORed. For example, Z held with the d-pad pushed left gives 0x12. Headless, the script's
// bits come back when either bit is asked for.
int ReadInputBits(int device) {
  if (!g_kit.started) return 0;
  if (g_kit.headless) {
    const int bits = HeadlessPoll().bits;
    ShowFrontIfChanged();
    return (device & INPUT_KEYS_AND_PAD1) ? bits : 0;
  }
  PollEvents();
  ShowFrontIfChanged();
  int bits = 0;
  if (device & 0x1000) bits |= KeyboardBits();
  if (device & 0x0001) bits |= PadBits();
  return bits;
}
