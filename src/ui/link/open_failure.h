// open_failure.h -- what the player is told when a page could not be handed to a browser:
// a beep and "リンクのオープンに失敗しました" titled "エラー" with the stop icon. The link
// control and the help command both tell it so.
#pragma once

// Beeps and shows the box; returns when it is closed.
void mgReportOpenFailure();
