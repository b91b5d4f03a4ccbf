// sprite.h -- the retained scene: one priority-ordered list of sprite nodes, drawn every
// frame lowest priority first, and the two blitters (plain keyed copy, keyed stretch) with
// their clipping to the picture. The game writes node fields directly.
#pragma once

#include "platform/geometry.h"

#include <cstdint>

struct SpriteNode {
    SpriteNode* previous = nullptr;
    SpriteNode* next = nullptr;
    uint32_t priority = 0; // lower is drawn first
    int32_t visible = 0;
    int32_t object = 0;    // source bitmap object index
    int32_t x = 0;         // destination left, top
    int32_t y = 0;
    int32_t right = 0;     // destination right, bottom: stretch mode only
    int32_t bottom = 0;
    int32_t sourceLeft = 0; // rectangle in the sheet, right and bottom exclusive
    int32_t sourceTop = 0;
    int32_t sourceRight = 0;
    int32_t sourceBottom = 0;
    uint8_t stretch = 0;   // non-zero: stretch mode
    int32_t target = 0;    // bitmap object to draw into; 0: the back surface
};

// Makes the head node. Returns 1.
int klSpriteInit();

// A zero-filled node linked before every node of equal or higher priority.
SpriteNode* klSpriteAdd(uint32_t priority);

// klSpriteAdd with the node filled for plain mode: the sheet (bitmap object), the source
// rectangle on it, the place (x, y) and whether it is shown.
SpriteNode* klSpriteAddPlain(uint32_t priority, int object, const platform::Rect& source, int x,
                             int y, bool visible);

// Sets a node's source rectangle on its sheet (right and bottom exclusive).
void klSpriteSetSource(SpriteNode* node, const platform::Rect& source);

// Unlinks and frees a node. Returns 1; the head, nullptr and a node in no list stay as they
// are.
int klSpriteRemove(SpriteNode* node);

// Draws every visible node in list order. Returns 1.
int klSpriteDrawAll();

// Draws the list only when its picture could differ from the last frame drawn: a visible node
// added, removed, reordered, moved, re-cut or restretched, a node drawing into a sheet, a sheet
// loaded or drawn into, the back surface rebuilt or cleared, the palette realised. Where only
// nodes changed that the last frame drew too, it draws the list again within their old and new
// places alone. 1 when it drew (the frame wants presenting), 0 when the back surface holds that
// picture already.
int klSpriteDrawIfChanged();

// Frees every node, the head included. Returns 1.
int klSpriteRelease();

// The head node (priority 0, never drawn), or nullptr before klSpriteInit.
SpriteNode* klSpriteHead();

// Plain mode: keyed copy of the source rectangle to (x, y), clipped to the picture.
void klDrawObject(int target, int x, int y, int object, int sourceLeft, int sourceTop,
                  int sourceRight, int sourceBottom);

// Stretch mode: keyed scaled copy to (x, y, x + width, y + height), clipped to 399 x 299.
// A cut at the bottom drops source rows by the whole-number factor height / source height;
// when that factor is 0 (the destination less tall than the source) it drops them at the
// true scale instead: source rows (299 - y) * source height / height are kept.
void klDrawStretchObject(int target, int x, int y, int object, int sourceLeft, int sourceTop,
                         int sourceRight, int sourceBottom, int width, int height);
