/*
 * Keeps short messages with an expiry time and draws them as a stack of boxes from the top of the
 * screen. Expired ones are removed only in draw, which must get its time from the same clock as
 * post.
 */
#include "engine/scene/Notices.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "engine/gui/Gui.h"

void Notices::post(std::string text, std::string detail, double now) {
    // A notice posted again (a second screenshot, say) takes the place of the one still showing, so
    // repeats do not stack down over the game.
    std::erase_if(notices_, [&text](const Notice& n) { return n.text == text; });
    notices_.push_back(Notice{std::move(text), std::move(detail), now + kSeconds, {}});
}

void Notices::draw(Gui& gui, Vec2 screenSize, double now,
                   const std::function<std::string(std::string_view)>& words) {
    std::erase_if(notices_, [now](const Notice& n) { return now >= n.until; });
    if (notices_.empty()) return;
    // A sixteenth of the screen height, but at least 24: 1080 gives 67.5, while 300 would give
    // 18.75 and is raised.
    const float height = std::max(screenSize.y / 16.0f, 24.0f);
    style_.alignment = TextAnchor::MiddleCenter;
    style_.fontSize = int(height * 0.45f);
    style_.wordWrap = true;
    gui.setDepth(std::numeric_limits<int>::min());
    float y = height * 0.25f;
    for (Notice& n : notices_) {
        const Rect r{screenSize.x * 0.05f, y, screenSize.x * 0.9f, height};
        gui.box(r, "");
        // The wording is made at the first draw and kept. The detail goes in after translation, so
        // `words` sees the text with its "{0}" intact.
        if (n.shown.empty()) {
            n.shown = words ? words(n.text) : n.text;
            if (const size_t at = n.shown.find("{0}"); at != std::string::npos)
                n.shown.replace(at, 3, n.detail);
        }
        gui.label(r, n.shown, &style_);
        y += height * 1.15f;
    }
}
