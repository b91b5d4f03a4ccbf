// send_keys.h -- the hidden input of the send button: is Ctrl+S held at this moment.
// Ctrl comes from the window system's modifier state; S from an application-wide event
// filter, since the records dialog, not the picture window, has the keyboard then.
#pragma once

#include <functional>

// Starts following the S key (once per process); called when a records dialog is built,
// so that a press made while it is open is seen.
void mgWatchSendKeys();

// True when both Ctrl and S are held now.
bool mgIsCtrlSHeld();

// Tests: replaces the question with their own answer; an empty function restores it.
void mgSetCtrlSProbe(std::function<bool()> probe);
