// What the game does to its web page besides drawing on the canvas. The page
// (index.html) provides the elements and the functions these call.
#pragma once

#include <string>

#include "platform/backend.h"

namespace game {

// Shows a line for the player above the canvas, and on the console.
void ShowPageMessage(const std::string& text);
void ClearPageMessage();
// The mouse cursor over the canvas.
void SetPageCursor(CursorShape shape);
// The game has ended: the canvas gives way to "The game has ended".
void ShowEndPage();
// What follows "#" in the page's address, without it.
std::string PageFragment();
// The page's address, without the fragment.
std::string PageAddress();
// Puts text on the clipboard; where the browser refuses, the page shows it
// to be copied by hand.
void CopyOnPage(const std::string& text);
// Hands a file of the page's file system to the player as a download.
void DownloadFromPage(const std::string& path);
// Whether the address's fragment changed since the last call.
bool TakeLinkChange();

// The page's own buttons for touch screens, pressed since the last call,
// one at a time.
enum class PagePress { kNone, kReload, kMenu, kPause };
PagePress TakePagePress();
// Challenge has a pause button for touch screens; Classic has none.
void SetPageChallenge(bool on);

// The canvas holds a new picture: the page shows it at its size.
void PagePresented();
// How the page shows the canvas: the settings file's word for the
// playfield size ("1:1", "whole", "fit").
void SetPagePlayfieldSize(const std::string& key);

// What the game keeps in the browser's local storage for this page under a
// name ("options", "scores"); "" when there is none or the storage cannot be used.
std::string StoredText(const std::string& name);
void StoreText(const std::string& name, const std::string& text);

}  // namespace game
