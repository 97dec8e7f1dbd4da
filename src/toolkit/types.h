// Plain values shared by every toolkit service: colours, mouse arguments, the classic constants.
#pragma once

#include <cstdint>

namespace tk {

using Color = uint32_t; // 0x00BBGGRR, as the design gives every colour

constexpr Color rgb(int r, int g, int b) { return Color(r) | Color(g) << 8 | Color(b) << 16; }
constexpr int red(Color c) { return int(c & 0xFF); }
constexpr int green(Color c) { return int((c >> 8) & 0xFF); }
constexpr int blue(Color c) { return int((c >> 16) & 0xFF); }

enum MouseButton : int { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

struct MouseArgs {
    int button = LeftButton; // the button that changed (down/up) or those held (move)
    int shift = 0;           // 1 shift, 2 ctrl, 4 alt
    float x = 0;             // in the receiver's own pixels
    float y = 0;
};

// Key codes of a key event: the classic virtual key numbers. Letters and digits are their
// capital character codes ('A' = 65). The shift state is as for the mouse: 1 shift, 2 ctrl, 4 alt.
enum KeyCode : int {
    KeyTab = 9,     // Shift+Tab too
    KeyReturn = 13, // either Enter key
    KeyEscape = 27,
    KeySpace = 32,
    KeyLeft = 37,
    KeyUp = 38,
    KeyRight = 39,
    KeyDown = 40,
    KeyDelete = 46,
    KeyF1 = 112,
    KeyNumpad0 = 96,
    KeyAdd = 107,      // keypad +
    KeySubtract = 109, // keypad -
    KeyOemPlus = 187,  // the = and + key
    KeyOemMinus = 189, // the - key
};
enum ShiftMask : int { ShiftKey = 1, CtrlKey = 2, AltKey = 4 };

// Screen.MousePointer values the game uses.
enum Pointer : int { PointerDefault = 0, PointerHourglass = 11, PointerCustom = 99 };

// Window states.
enum WindowStateValue : int { StateNormal = 0, StateMinimized = 1, StateMaximized = 2 };

// Message box styles and results (the Win32 numbers).
enum MsgStyle : int {
    MbOk = 0,
    MbYesNo = 4,
    MbIconStop = 16,
    MbIconQuestion = 32,
    MbIconExclamation = 48,
    MbIconInformation = 64,
};
enum MsgResult : int { IdOk = 1, IdCancel = 2, IdYes = 6, IdNo = 7 };

// Drag-over states.
enum DragState : int { DragEnter = 0, DragLeave = 1, DragOver = 2 };

// Line styles of a picture box.
enum DrawStyleValue : int { DrawSolid = 0, DrawDot = 2 };

} // namespace tk
