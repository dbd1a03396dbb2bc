#pragma once
// One picture painted by a Painter in the tests, on a 320 x 180 output: its letterbox shows the
// 1920 x 1080 canvas at a sixth of its size.

#include <span>
#include <string_view>

#include "platform/sdl/Painter.h"

namespace pw::test {

inline void PaintOne(Painter& painter, std::string_view sprite, CanvasRect rect) {
    DrawItem item;
    item.kind = DrawKind::Sprite;
    item.rect = rect;
    item.sprite = sprite;
    painter.Begin(Letterbox(320, 180, 320, 180));
    painter.Draw(std::span(&item, 1));
    painter.End();
}

}  // namespace pw::test
