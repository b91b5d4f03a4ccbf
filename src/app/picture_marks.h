// picture_marks.h -- the marks the host draws over the game's picture, never into it: "PAUSE"
// while a run is paused, "REPLAY" while a kept ride is watched, "次はリプレイ" while a replay
// that another copy passed on waits for the game to be back at the title, and for a moment
// after M the sound switch's state. Drawn in picture pixels (400 x 300) through whatever scale
// the painter is given; the game's own picture and its clock know nothing of them.
#pragma once

#include <QRectF>

class QPainter;

enum class MgSoundMark { None, On, Off };

struct MgPictureMarks {
    bool pause = false;
    bool replay = false;
    bool waiting = false; // a replay waits for the ride, watch or dialog under way to end
    MgSoundMark sound = MgSoundMark::None;
    bool any() const { return pause || replay || waiting || sound != MgSoundMark::None; }
    friend bool operator==(const MgPictureMarks&, const MgPictureMarks&) = default;
};

// Where each mark lies, in picture pixels (the rest of the picture is left as it is).
QRectF mgPauseMarkRect();
QRectF mgSoundMarkRect();
QRectF mgReplayMarkRect();
// In the replay mark's corner: in its place, or just above it while a watch shows it.
QRectF mgWaitingMarkRect(const MgPictureMarks& marks);

// Draws the marks that are on; the painter maps picture pixels to the device.
void mgPaintMarks(QPainter& painter, const MgPictureMarks& marks);
