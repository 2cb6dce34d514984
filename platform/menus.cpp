// SPDX-License-Identifier: GPL-3.0-or-later
// The system menu: its items, and tracking it as a popup with its own loop.
#include "platform/layer_state.h"

#include <algorithm>

namespace tickora::platform {

using detail::state;

namespace {

// Null for a handle the layer holds no menu for.
std::vector<MenuItem>* menuItems(MenuHandle menu) {
    auto found = state().menus.find(menu);
    return found == state().menus.end() ? nullptr : &found->second.items;
}

// In range, and not a separator.
bool isChoosable(const MenuState& menu, int index) {
    return index >= 0 && index < static_cast<int>(menu.items.size()) && !(menu.items[index].flags & MF_SEPARATOR);
}

// A key message for the owner while the menu is open belongs to the menu,
// as the original platform's menu loop took it.
bool takenByMenu(MenuState& menu, const Message& message) {
    // Only key-downs aimed at the owner are taken; every other message is translated and
    // dispatched as usual. A key the menu has no use for is still swallowed.
    if (message.message != WM_KEYDOWN || message.window != menu.owner) {
        return false;
    }
    pressMenuKey(menu, message.wParam);
    return true;
}

}  // namespace

MenuHandle getSystemMenu(WindowHandle window) {
    const detail::WindowRecord* record = detail::findWindowRecord(window);
    return record ? record->systemMenu : noMenu;
}

// With MF_BYPOSITION, `item` is an index; otherwise it is a command, matched against the first
// item that is not a separator. Only that one item goes.
bool deleteMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags) {
    std::vector<MenuItem>* items = menuItems(menu);
    if (!items) {
        return false;
    }
    if (flags & MF_BYPOSITION) {
        if (item >= items->size()) {
            return false;
        }
        items->erase(items->begin() + item);
        return true;
    }
    auto found = std::find_if(items->begin(), items->end(), [&](const MenuItem& entry) {
        return !(entry.flags & MF_SEPARATOR) && entry.command == item;
    });
    if (found == items->end()) {
        return false;
    }
    items->erase(found);
    return true;
}

bool appendMenu(MenuHandle menu, std::uint32_t flags, std::uintptr_t command, std::string_view ansiText) {
    std::vector<MenuItem>* items = menuItems(menu);
    if (!items) {
        return false;
    }
    items->push_back(MenuItem{command, std::string(ansiText), flags});
    return true;
}

bool insertMenu(MenuHandle menu, std::uint32_t item, std::uint32_t flags, std::uintptr_t command,
                std::string_view ansiText) {
    std::vector<MenuItem>* items = menuItems(menu);
    if (!items) {
        return false;
    }
    auto before = items->end();
    if (flags & MF_BYPOSITION) {
        // A position past the end appends the item.
        before = items->begin() + std::min<std::size_t>(item, items->size());
    } else {
        // A command that is not found leaves `before` at the end, so the item is appended and the
        // call still succeeds, unlike deleteMenu.
        before = std::find_if(items->begin(), items->end(), [&](const MenuItem& entry) {
            return !(entry.flags & MF_SEPARATOR) && entry.command == item;
        });
    }
    // MF_BYPOSITION only says how `item` was meant, so it is not stored with the new item.
    items->insert(before, MenuItem{command, std::string(ansiText), flags & ~MF_BYPOSITION});
    return true;
}

int checkMenuItem(MenuHandle menu, std::uintptr_t command, std::uint32_t flags) {
    std::vector<MenuItem>* items = menuItems(menu);
    if (!items) {
        return -1;
    }
    for (MenuItem& item : *items) {
        if (!(item.flags & MF_SEPARATOR) && item.command == command) {
            // Gives MF_CHECKED or 0 for the old state, or -1 when there is no such item. Only the
            // MF_CHECKED bit of `flags` is applied.
            const int previous = (item.flags & MF_CHECKED) ? static_cast<int>(MF_CHECKED) : 0;
            item.flags = (item.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
            return previous;
        }
    }
    return -1;
}

void chooseMenuItem(MenuState& menu, int index) {
    // A closed menu ignores further choices.
    if (!menu.open || !isChoosable(menu, index)) {
        return;  // a separator or nothing: the menu stays open
    }
    menu.highlighted = index;
    menu.chosen = menu.items[index].command;
    menu.open = false;
}

void highlightMenuItem(MenuState& menu, int index) {
    // -1 means no item is highlighted; any other index out of range is ignored.
    if (index >= -1 && index < static_cast<int>(menu.items.size())) {
        menu.highlighted = index;
    }
}

void closeMenu(MenuState& menu) { menu.open = false; }

void pressMenuKey(MenuState& menu, std::uintptr_t virtualKey) {
    const int count = static_cast<int>(menu.items.size());
    switch (virtualKey) {
        case VK_F1:
            // While the owner is told that the menu is idle, F1 reads as down.
            state().keysHeld.insert(VK_F1);
            sendMessage(menu.owner, WM_ENTERIDLE, MSGF_MENU, 0);
            state().keysHeld.erase(VK_F1);
            break;
        case VK_RETURN:
            chooseMenuItem(menu, menu.highlighted);
            break;
        case VK_ESCAPE:
            closeMenu(menu);
            break;
        case VK_DOWN:
        case VK_UP:
            for (int step = 1; step <= count; ++step) {
                // With 4 items, DOWN from item 3 gives (3+1+4)%4 = 0, and UP from item 0 gives
                // (0-1+8)%4 = 3. Separators are stepped over, for at most `count` steps; with
                // every item a separator, the highlight stays where it was.
                const int index = virtualKey == VK_DOWN ? (menu.highlighted + step + count) % count
                                                        : (menu.highlighted - step + 2 * count) % count;
                if (isChoosable(menu, index)) {
                    menu.highlighted = index;
                    break;
                }
            }
            break;
        default:
            break;
    }
}

MenuState* openMenu() { return state().openMenu; }

namespace detail {

void trackSystemMenu(WindowHandle window) {
    // While a popup is tracked, a second request returns without opening anything.
    if (state().openMenu) {
        return;  // one popup at a time
    }
    // The real place is taken in first, so the popup opens below the window's real corner.
    takeInRealPlace(window);
    const WindowRecord* record = findWindowRecord(window);
    if (!record) {
        return;
    }
    const Point at{record->rect.left, record->rect.bottom};
    const MenuHandle systemMenu = getSystemMenu(window);
    // The owner may change the items, or destroy the window, while it handles WM_INITMENU, so both
    // are checked afterwards.
    sendMessage(window, WM_INITMENU, systemMenu);
    const std::vector<MenuItem>* items = menuItems(systemMenu);
    if (!items || !isWindow(window)) {
        return;
    }
    MenuState menu;
    menu.owner = window;
    // The popup works on a copy: changes to the menu while it is open do not show in it.
    menu.items = *items;
    menu.open = true;
    // state().openMenu points at this local; it is cleared below before the function returns.
    state().openMenu = &menu;
    backend().openMenu(menu, at);
    // The loop ends when a choice or Escape closes the menu, or when the window is destroyed.
    while (menu.open && isWindow(window)) {
        Message message;
        if (!peekNext(message)) {
            backend().wait(nextDeadline());
            continue;
        }
        if (message.message == WM_QUIT) {
            // The quit message is posted again, so the outer loop also ends.
            postQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!takenByMenu(menu, message)) {
            translateMessage(message);
            dispatchMessage(message);
        }
    }
    menu.open = false;
    backend().closeMenu(menu);
    state().openMenu = nullptr;
    if (menu.chosen && isWindow(window)) {
        // The chosen command arrives as a posted WM_SYSCOMMAND after the popup is closed, so the
        // outer loop handles it and the menu loop does not.
        postMessage(window, WM_SYSCOMMAND, *menu.chosen, 0);
    }
}

}  // namespace detail
}  // namespace tickora::platform
