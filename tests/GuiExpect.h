#pragma once
// Checks a frame's GUI draw list against a table of the draws expected, in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/gui/GuiDraw.h"

struct ExpectedDraw {
    GuiDrawKind kind;
    Rect rect;
    std::string content; // the texture of a texture draw, the text of the others
    int fontSize;        // not checked for texture draws
    int depth;
};

inline void expectDraws(const std::vector<GuiDraw>& draws, const std::vector<ExpectedDraw>& expected) {
    ASSERT_EQ(draws.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("draw " + std::to_string(i));
        const GuiDraw& d = draws[i];
        const ExpectedDraw& e = expected[i];
        EXPECT_EQ(d.kind, e.kind);
        EXPECT_FLOAT_EQ(d.rect.x, e.rect.x);
        EXPECT_FLOAT_EQ(d.rect.y, e.rect.y);
        EXPECT_FLOAT_EQ(d.rect.width, e.rect.width);
        EXPECT_FLOAT_EQ(d.rect.height, e.rect.height);
        const bool texture = d.kind == GuiDrawKind::Texture;
        EXPECT_EQ(texture ? d.texture : d.text, e.content);
        if (!texture) {
            EXPECT_EQ(d.fontSize, e.fontSize);
        }
        EXPECT_EQ(d.depth, e.depth);
    }
}
