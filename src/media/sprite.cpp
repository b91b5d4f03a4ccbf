#include "media/sprite.h"

#include "framework/mg_services.h"
#include "media/bitmap_object.h"
#include "media/damage.h"
#include "media/display.h"
#include "media/media_types.h"
#include "media/overdraw.h"
#include "media/plain_clip.h"
#include "platform/surface.h"
#include "platform/system_palette.h"

#include <algorithm>
#include <bitset>
#include <vector>

namespace {

SpriteNode* g_head = nullptr;

// The stretch mode never paints the picture's last column and row.
constexpr int64_t kStretchRight = kPictureWidth - 1;
constexpr int64_t kStretchBottom = kPictureHeight - 1;

platform::Surface* destination(int target)
{
    if (target == 0)
        return klDrawBackSurface();
    // Drawing into a sheet may put opaque pixels where transparent ones were, or the reverse.
    klObjectPixelsChanged(target);
    return klObjectSurface(target);
}

// A plain node that copies whole opaque sheet rows over the entire picture hides everything
// drawn into the picture before it.
bool coversPicture(const SpriteNode& n)
{
    // The node's own fields first: most nodes fail them, and they need no sheet.
    if (!n.visible || n.stretch || n.target != 0 || n.sourceLeft != 0 || n.x > 0 || n.y > 0)
        return false;
    const int64_t width = int64_t(n.sourceRight) - n.sourceLeft;
    const int64_t height = int64_t(n.sourceBottom) - n.sourceTop;
    if (n.x + width < kPictureWidth || n.y + height < kPictureHeight)
        return false;
    const platform::Surface* src = klObjectSurface(n.object);
    return src && n.sourceRight == src->width()
        && klObjectRowsOpaque(n.object, n.sourceTop, n.sourceBottom);
}

// Nodes under the last covering node would be overdrawn whole: only those that draw into a
// sheet still run. A node that covers only by its sheet's opacity before the frame is none when
// a node before it draws into that sheet, which can put key pixels there. nullptr: no cover.
const SpriteNode* lastCover()
{
    const SpriteNode* cover = nullptr;
    std::bitset<kBitmapObjectCount> drawnInto;
    for (const SpriteNode* n = g_head->next; n; n = n->next) {
        if (coversPicture(*n) && !drawnInto.test(size_t(n->object)))
            cover = n;
        if (n->visible && n->target > 0 && n->target < kBitmapObjectCount)
            drawnInto.set(size_t(n->target));
    }
    return cover;
}

// Calls draw(node) for every node that draws this frame, in list order, given the frame's
// cover (lastCover, found once a frame: drawing into the back surface cannot change it).
template <class Draw>
void forEachDrawnNode(const SpriteNode* cover, Draw draw)
{
    bool hidden = cover != nullptr;
    for (SpriteNode* n = g_head->next; n; n = n->next) {
        if (n == cover)
            hidden = false;
        if (n->visible && !(hidden && n->target == 0))
            draw(*n);
    }
}

// What the last drawn frame was made of: every node that drew, with its drawing fields and its
// sheet's generation, in list order, and the generations of the back surface and the palette.
// A frame made of the same is the same picture, whatever the nodes it leaves out do.
struct DrawnNode {
    int32_t object, x, y, right, bottom, sourceLeft, sourceTop, sourceRight, sourceBottom;
    uint8_t stretch;
    uint32_t objectGeneration;
    friend bool operator==(const DrawnNode&, const DrawnNode&) = default;
};
struct DrawnFrame {
    bool valid = false;
    uint32_t displayGeneration = 0;
    uint32_t paletteGeneration = 0;
    std::vector<DrawnNode> nodes; // cleared each frame: keeps its capacity, allocates no more
};
DrawnFrame g_drawn;

DrawnNode drawnNodeOf(const SpriteNode& n)
{
    return {n.object,     n.x,         n.y,           n.right,        n.bottom,
            n.sourceLeft, n.sourceTop, n.sourceRight, n.sourceBottom, n.stretch,
            klObjectGeneration(n.object)};
}

// The part of the picture a node's drawing can touch: a stretch's whole destination, a plain
// node's copy, cut to the picture.
platform::Rect areaOf(const DrawnNode& n)
{
    const int64_t right =
        n.stretch ? int64_t(n.right) : int64_t(n.x) + n.sourceRight - n.sourceLeft;
    const int64_t bottom =
        n.stretch ? int64_t(n.bottom) : int64_t(n.y) + n.sourceBottom - n.sourceTop;
    auto cut = [](int64_t v, int limit) { return int(std::clamp<int64_t>(v, 0, limit)); };
    return {cut(n.x, kPictureWidth), cut(n.y, kPictureHeight), cut(right, kPictureWidth),
            cut(bottom, kPictureHeight)};
}

enum class Change { None, Some, All };

// How drawing the list now could differ from the last frame drawn: not at all, only within
// `damage` (the old and new places of the nodes that changed), or anywhere. A node added,
// removed or drawing into a sheet (which changes that sheet every time) changes it all.
Change changeSinceDrawn(const SpriteNode* cover, Damage& damage)
{
    if (!g_drawn.valid || g_drawn.displayGeneration != klDrawGeneration()
        || g_drawn.paletteGeneration != platform::systemPalette().generation())
        return Change::All;
    size_t i = 0;
    bool all = false;
    forEachDrawnNode(cover, [&](const SpriteNode& n) {
        if (all)
            return;
        if (n.target != 0 || i == g_drawn.nodes.size()) {
            all = true;
            return;
        }
        const DrawnNode now = drawnNodeOf(n);
        const DrawnNode& was = g_drawn.nodes[i++];
        if (!(now == was)) {
            damage.add(areaOf(was));
            damage.add(areaOf(now));
        }
    });
    if (all || i != g_drawn.nodes.size())
        return Change::All;
    if (damage.count() == 0)
        return Change::None;
    // A stretch is only drawn whole, so the parts it lies in must hold all of it.
    for (bool grew = true; grew;) {
        grew = false;
        forEachDrawnNode(cover, [&](const SpriteNode& n) {
            while (n.stretch && damage.growToHold(areaOf(drawnNodeOf(n))))
                grew = true;
        });
    }
    return Change::Some;
}

void rememberDrawnFrame()
{
    g_drawn.displayGeneration = klDrawGeneration();
    g_drawn.paletteGeneration = platform::systemPalette().generation();
    g_drawn.valid = true;
}

platform::Rect toRect(int64_t l, int64_t t, int64_t r, int64_t b)
{
    return {int(l), int(t), int(r), int(b)};
}

void noteLost(platform::BlitResult result)
{
    if (result == platform::BlitResult::SurfaceLost)
        mgDisplayLost();
}

// A plain copy, clipped to the picture and, when `within` is given, to that part of it. The
// part is drawn only where the whole copy would be drawn: a source rectangle that does not lie
// in its sheet draws nothing either way. `skips`, per picture row, are columns a later opaque
// node covers (see overdraw.h), which this copy need not write.
void drawPlain(int target, int x, int y, int object, int sourceLeft, int sourceTop,
               int sourceRight, int sourceBottom, const platform::Rect* within,
               const platform::RowSpan* skips = nullptr)
{
    platform::Surface* src = klObjectSurface(object);
    platform::Surface* dst = destination(target);
    if (!src || !dst)
        return;
    PlainCopy copy;
    if (!clipPlain(x, y, sourceLeft, sourceTop, sourceRight, sourceBottom, &copy))
        return;
    if (within) {
        const platform::Rect& s = copy.source;
        if (s.left < 0 || s.top < 0 || s.right > src->width() || s.bottom > src->height())
            return;
        const int cl = std::max(copy.x, within->left);
        const int ct = std::max(copy.y, within->top);
        const int cr = std::min(copy.x + s.width(), within->right);
        const int cb = std::min(copy.y + s.height(), within->bottom);
        if (cl >= cr || ct >= cb)
            return;
        copy.source = {s.left + (cl - copy.x), s.top + (ct - copy.y), s.left + (cr - copy.x),
                       s.top + (cb - copy.y)};
        copy.x = cl;
        copy.y = ct;
    }
    // Opaque sheet rows (known from the load) need no key test.
    const platform::RowRuns runs = klObjectRowRuns(object);
    noteLost(dst->copyKeyed(copy.x, copy.y, *src, copy.source, klObjectKeyedRows(object),
                            klObjectRowSpans(object), &runs, skips));
}

// The frame's overdraw, found again before each frame is drawn.
Overdraw g_overdraw;

void findOverdraw(const SpriteNode* cover)
{
    g_overdraw.reset();
    forEachDrawnNode(cover, [](const SpriteNode& n) { g_overdraw.see(n); });
}

// Draws a node; a plain one only within `within` when given (a stretch is drawn whole).
void drawNode(const SpriteNode& n, const platform::Rect* within = nullptr)
{
    if (n.stretch)
        klDrawStretchObject(n.target, n.x, n.y, n.object, n.sourceLeft, n.sourceTop,
                            n.sourceRight, n.sourceBottom, n.right - n.x, n.bottom - n.y);
    else
        drawPlain(n.target, n.x, n.y, n.object, n.sourceLeft, n.sourceTop, n.sourceRight,
                  n.sourceBottom, within, g_overdraw.skipsFor(n));
}

// Draws the list again within the damaged parts only; outside them the back surface holds the
// last frame, which the same nodes drew.
void drawDamaged(const SpriteNode* cover, const Damage& damage)
{
    findOverdraw(cover);
    for (const platform::Rect& part : damage.rects()) {
        forEachDrawnNode(cover, [&](const SpriteNode& n) {
            if (!n.stretch)
                drawNode(n, &part);
            else if (Damage::holds(part, areaOf(drawnNodeOf(n))))
                drawNode(n);
        });
    }
    for (const platform::Rect& part : damage.rects())
        klDrawMarkChanged(part);
    g_drawn.nodes.clear();
    forEachDrawnNode(cover, [](const SpriteNode& n) { g_drawn.nodes.push_back(drawnNodeOf(n)); });
    rememberDrawnFrame();
}

} // namespace

int klSpriteInit()
{
    if (g_head)
        klSpriteRelease();
    g_head = new SpriteNode{};
    g_drawn.valid = false;
    return 1;
}

SpriteNode* klSpriteAdd(uint32_t priority)
{
    if (!g_head)
        klSpriteInit();
    SpriteNode* after = g_head;
    while (after->next && after->next->priority < priority)
        after = after->next;
    auto* node = new SpriteNode{};
    node->priority = priority;
    node->previous = after;
    node->next = after->next;
    if (after->next)
        after->next->previous = node;
    after->next = node;
    return node;
}

SpriteNode* klSpriteAddPlain(uint32_t priority, int object, const platform::Rect& source, int x,
                             int y, bool visible)
{
    SpriteNode* node = klSpriteAdd(priority);
    node->object = object;
    klSpriteSetSource(node, source);
    node->x = x;
    node->y = y;
    node->visible = visible ? 1 : 0;
    return node;
}

void klSpriteSetSource(SpriteNode* node, const platform::Rect& source)
{
    node->sourceLeft = source.left;
    node->sourceTop = source.top;
    node->sourceRight = source.right;
    node->sourceBottom = source.bottom;
}

int klSpriteRemove(SpriteNode* node)
{
    // The head is the list itself: unlinking it, nothing, or a node of no list would lose the
    // list or crash, so those are left alone, with the answer every removal gives.
    if (!node || node == g_head || !node->previous)
        return 1;
    node->previous->next = node->next;
    if (node->next)
        node->next->previous = node->previous;
    delete node;
    return 1;
}

int klSpriteDrawAll()
{
    if (!g_head)
        return 1;
    // Leaving out what a cover hides keeps the picture the same; the title costs half.
    const SpriteNode* cover = lastCover();
    findOverdraw(cover);
    g_drawn.nodes.clear();
    forEachDrawnNode(cover, [](const SpriteNode& n) {
        drawNode(n);
        // Remembered after drawing it: drawing into a sheet moves that sheet's generation on.
        g_drawn.nodes.push_back(drawnNodeOf(n));
    });
    rememberDrawnFrame();
    klDrawMarkChanged(kPictureRect);
    return 1;
}

int klSpriteDrawIfChanged()
{
    if (!g_head)
        return 0;
    Damage damage;
    const SpriteNode* cover = lastCover();
    switch (changeSinceDrawn(cover, damage)) {
    case Change::None:
        return 0;
    case Change::Some:
        drawDamaged(cover, damage);
        return 1;
    case Change::All:
        break;
    }
    return klSpriteDrawAll();
}

int klSpriteRelease()
{
    SpriteNode* n = g_head;
    while (n) {
        SpriteNode* next = n->next;
        delete n;
        n = next;
    }
    g_head = nullptr;
    g_drawn.valid = false;
    return 1;
}

SpriteNode* klSpriteHead() { return g_head; }

void klDrawObject(int target, int x, int y, int object, int sourceLeft, int sourceTop,
                  int sourceRight, int sourceBottom)
{
    drawPlain(target, x, y, object, sourceLeft, sourceTop, sourceRight, sourceBottom, nullptr);
}

void klDrawStretchObject(int target, int x, int y, int object, int sourceLeft, int sourceTop,
                         int sourceRight, int sourceBottom, int width, int height)
{
    platform::Surface* src = klObjectSurface(object);
    platform::Surface* dst = destination(target);
    if (!src || !dst)
        return;
    int64_t dl = x, dt = y, dr = int64_t(x) + width, db = int64_t(y) + height;
    int64_t st = sourceTop, sb = sourceBottom;
    if (x < 0)
        dl = 0;
    if (int64_t(x) + width > kStretchRight)
        dr = kStretchRight;
    if (y < 0)
        dt = 0;
    if (int64_t(y) + height > kStretchBottom) {
        db = kStretchBottom;
        const int64_t sourceHeight = sb - st;
        if (sourceHeight <= 0 || height <= 0)
            return; // nothing to scale: an empty or inverted rectangle
        const int64_t factor = height / sourceHeight;
        if (factor > 0) {
            sb = st + (kStretchBottom - y) / factor;
        } else {
            // The destination is less tall than the source: keep the rows that the visible
            // destination rows show at the true scale, so the cut picture keeps its proportions.
            sb = st + (kStretchBottom - y) * sourceHeight / height;
        }
    }
    if (!fitsInt(dr) || !fitsInt(db) || !fitsInt(sb))
        return;
    noteLost(dst->stretchKeyed(toRect(dl, dt, dr, db), *src,
                               {sourceLeft, sourceTop, sourceRight, int(sb)}));
}
