// SPDX-License-Identifier: GPL-3.0-or-later
// The numbers the program and the layer agree on: messages, system
// commands, hit-test codes, show commands, styles, message-box flags.
//
// Where the program's records or other programs see a number (system
// commands, message 957 of the wave device, the help context numbers built
// from command numbers), the number is fixed; the rest are the layer's own.
#pragma once

#include <cstdint>

namespace tickora::platform {

// Messages.
inline constexpr std::uint32_t WM_CREATE = 0x0001;
inline constexpr std::uint32_t WM_DESTROY = 0x0002;
inline constexpr std::uint32_t WM_MOVE = 0x0003;           // lParam: client origin x, y
inline constexpr std::uint32_t WM_ACTIVATE = 0x0006;       // wParam: WA_INACTIVE or WA_ACTIVE / WA_CLICKACTIVE
inline constexpr std::uint32_t WM_PAINT = 0x000F;
inline constexpr std::uint32_t WM_QUERYENDSESSION = 0x0011;
inline constexpr std::uint32_t WM_QUIT = 0x0012;
inline constexpr std::uint32_t WM_MOUSEACTIVATE = 0x0021;
inline constexpr std::uint32_t WM_NCLBUTTONDOWN = 0x00A1;  // wParam: hit-test code; lParam: screen x, y
inline constexpr std::uint32_t WM_NCLBUTTONUP = 0x00A2;
inline constexpr std::uint32_t WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr std::uint32_t WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr std::uint32_t WM_NCRBUTTONUP = 0x00A5;
inline constexpr std::uint32_t WM_KEYDOWN = 0x0100;        // wParam: virtual key
inline constexpr std::uint32_t WM_KEYUP = 0x0101;
inline constexpr std::uint32_t WM_CHAR = 0x0102;
inline constexpr std::uint32_t WM_SYSKEYDOWN = 0x0104;
inline constexpr std::uint32_t WM_COMMAND = 0x0111;
inline constexpr std::uint32_t WM_SYSCOMMAND = 0x0112;     // wParam: command
inline constexpr std::uint32_t WM_TIMER = 0x0113;          // wParam: timer number
inline constexpr std::uint32_t WM_INITMENU = 0x0116;       // wParam: menu
inline constexpr std::uint32_t WM_ENTERIDLE = 0x0121;      // wParam: MSGF_MENU or MSGF_DIALOGBOX
inline constexpr std::uint32_t WM_USER = 0x0400;
inline constexpr std::uint32_t MM_WOM_DONE = 957;          // wave output finished a buffer

inline constexpr std::uintptr_t MSGF_DIALOGBOX = 0;
inline constexpr std::uintptr_t MSGF_MENU = 2;

inline constexpr std::uintptr_t WA_INACTIVE = 0;
inline constexpr std::uintptr_t WA_ACTIVE = 1;
inline constexpr std::uintptr_t WA_CLICKACTIVE = 2;

// Answers to WM_MOUSEACTIVATE.
inline constexpr std::intptr_t MA_ACTIVATE = 1;

// Hit-test codes of the caption window.
inline constexpr std::uintptr_t HTNOWHERE = 0;
inline constexpr std::uintptr_t HTCAPTION = 2;
inline constexpr std::uintptr_t HTSYSMENU = 3;
inline constexpr std::uintptr_t HTREDUCE = 8;  // the minimise box

// System commands of the standard menu. The help context of an item is its
// command plus 1000 in 16 bits, so these numbers reach the help pages.
inline constexpr std::uintptr_t SC_SIZE = 0xF000;
inline constexpr std::uintptr_t SC_MOVE = 0xF010;
inline constexpr std::uintptr_t SC_MINIMIZE = 0xF020;
inline constexpr std::uintptr_t SC_MAXIMIZE = 0xF030;
inline constexpr std::uintptr_t SC_CLOSE = 0xF060;
inline constexpr std::uintptr_t SC_KEYMENU = 0xF100;
inline constexpr std::uintptr_t SC_RESTORE = 0xF120;
inline constexpr std::uintptr_t SC_TASKLIST = 0xF130;

// Virtual keys.
inline constexpr std::uintptr_t VK_RETURN = 0x0D;
inline constexpr std::uintptr_t VK_MENU = 0x12;  // Alt
inline constexpr std::uintptr_t VK_ESCAPE = 0x1B;
inline constexpr std::uintptr_t VK_SPACE = 0x20;
inline constexpr std::uintptr_t VK_UP = 0x26;
inline constexpr std::uintptr_t VK_DOWN = 0x28;
inline constexpr std::uintptr_t VK_F1 = 0x70;

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_MINIMIZEBOX = 0x00020000u;

// Class styles.
inline constexpr std::uint32_t CS_VREDRAW = 0x0001;
inline constexpr std::uint32_t CS_HREDRAW = 0x0002;
inline constexpr std::uint32_t CS_DBLCLKS = 0x0008;

// Show commands.
enum class Show {
    hide,
    showNoActivate,  // shown, not activated, restored if minimised
    showNA,          // shown in its current state, not activated
    show,            // shown and activated
    minimize,
    restore,         // out of the icon, shown without taking the focus
};

// Z-order targets and flags of setWindowPos.
enum class ZOrder { none, top, topmost, notTopmost };
inline constexpr std::uint32_t SWP_NOSIZE = 0x0001;
inline constexpr std::uint32_t SWP_NOMOVE = 0x0002;
inline constexpr std::uint32_t SWP_NOACTIVATE = 0x0010;

// Menu item flags.
inline constexpr std::uint32_t MF_STRING = 0x0000;
inline constexpr std::uint32_t MF_BYCOMMAND = 0x0000;
inline constexpr std::uint32_t MF_UNCHECKED = 0x0000;
inline constexpr std::uint32_t MF_CHECKED = 0x0008;
inline constexpr std::uint32_t MF_BYPOSITION = 0x0400;
inline constexpr std::uint32_t MF_SEPARATOR = 0x0800;

// Message boxes: buttons, icons, modality, and the button chosen.
inline constexpr std::uint32_t MB_OK = 0x0000;
inline constexpr std::uint32_t MB_OKCANCEL = 0x0001;
inline constexpr std::uint32_t MB_YESNO = 0x0004;
inline constexpr std::uint32_t MB_ICONSTOP = 0x0010;
inline constexpr std::uint32_t MB_ICONQUESTION = 0x0020;
inline constexpr std::uint32_t MB_ICONEXCLAMATION = 0x0030;
inline constexpr std::uint32_t MB_ICONINFORMATION = 0x0040;
inline constexpr std::uint32_t MB_SYSTEMMODAL = 0x1000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// System metrics.
enum class Metric { screenWidth, screenHeight, captionHeight };

// Cursors.
enum class Cursor { arrow, wait };

// Help viewer commands.
enum class HelpCommand { contents, context, quit };

}  // namespace tickora::platform
