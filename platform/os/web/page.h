// What the game does to its web page besides drawing on the canvas. The page
// (index.html) provides the elements and the functions these call.
#pragma once

#include <string>

#include "platform/backend.h"

namespace game {

// Shows a line for the player above the canvas, and on the console.
void ShowPageMessage(const std::string& text);
// The mouse cursor over the canvas.
void SetPageCursor(CursorShape shape);
// The game has ended: the canvas gives way to "The game has ended".
void ShowEndPage();
// What follows "#" in the page's address, without it.
std::string PageFragment();

}  // namespace game
