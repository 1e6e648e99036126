// Every text the menus, the dialogs and the results lay out fits its rect, and every rect the screen, on
// screens from 4:3 to 20:9 held either way, in every language of the text table.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "MenuFixture.h"
#include "Singleton_Classes/Manager.h"
#include "engine/core/LanguageNames.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/TextLayout.h"
#include "guiController.h"

namespace text_fits_test {

const Vec2 kScreens[] = {{1280, 720}, {1024, 768}, {2400, 1080}, {1080, 2400}, {720, 1280}};

// Where a draw's ink reaches past its rect or the screen ("" when it fits), laid out as the renderer
// lays it out: the style's size, alignment, padding, wrap and shrinking, in the scene's language.
std::string overflow(FontLibrary& fonts, const GuiDraw& d, Vec2 screen) {
    constexpr float kSlack = 1.0f; // pixel rounding of the pen
    // Ink must stay in the rect and on the screen (a rect may reach past the screen's edge).
    const Rect& r = d.rect;
    const float left = std::max(r.x, 0.0f);
    const float top = std::max(r.y, 0.0f);
    const float right = std::min(r.x + r.width, screen.x);
    const float bottom = std::min(r.y + r.height, screen.y);
    FontFace* const primary = fonts.face(d.font.empty() ? GuiStyle::kDefaultFont : std::string_view(d.font));
    const TextBox box{r, d.alignment, d.padding, d.wordWrap, d.shrinkToFit};
    for (const PlacedGlyph& g :
         TextLayout::layout(fonts, *primary, d.text, d.fontSize > 0 ? d.fontSize : 16, box)) {
        g.face->setPixelSize(g.pixelSize);
        if (FT_Load_Glyph(g.face->face, g.glyph, FT_LOAD_NO_HINTING) != 0) continue;
        const FT_Glyph_Metrics& m = g.face->face->glyph->metrics;
        if (m.width == 0) continue;
        const float x0 = g.pen.x + float(m.horiBearingX) / 64.0f;
        const float x1 = x0 + float(m.width) / 64.0f;
        const float y0 = g.pen.y - float(m.horiBearingY) / 64.0f;
        const float y1 = y0 + float(m.height) / 64.0f;
        if (x0 < left - kSlack || x1 > right + kSlack || y0 < top - kSlack || y1 > bottom + kSlack)
            return "ink at (" + std::to_string(int(x0)) + ", " + std::to_string(int(y0)) + ")-(" +
                   std::to_string(int(x1)) + ", " + std::to_string(int(y1)) + ") at " +
                   std::to_string(g.pixelSize) + " px";
    }
    return "";
}

struct Screen {
    const char* name;
    const char* scene;
    // Brings the screen to what is checked (a dialog opened, a level ended); nothing for the plain screen.
    std::function<void(Scene&)> reach;
};

void pressLevel(Scene& scene, int level) {
    for (const GuiDraw& d : scene.gui().draws())
        if (d.style == "level_" + std::to_string(level)) return clickAt(scene, centreOf(d.rect));
}

// Each key tapped in its own frame, then a frame to show what it did.
void keys(Scene& scene, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        scene.input().beginFrame();
        scene.input().setKey(name, true);
        scene.runFrame(kMenuDt);
        scene.input().beginFrame();
        scene.input().setKey(name, false);
        scene.runFrame(kMenuDt);
    }
}

const Screen kMenus[] = {
    {"main menu", "entrance", nullptr},
    {"how to play", "howto_mobile", nullptr},
    {"calibration", "calibration", nullptr},
    {"hangar", "shipselect", nullptr},
    // From "Play": up to the next-ship arrow, to ship 2, back down to "Play", left to "Unlock".
    {"hangar dialog", "shipselect",
     [](Scene& s) {
         keys(s, {"Up", "Return", "Down", "Left", "Return"});
     }},
    {"level dialog", "sections",
     [](Scene& s) {
         pressLevel(s, 4);
         runFrames(s, 1, kMenuDt);
     }},
    {"results", "level1",
     [](Scene& s) {
         s.findScript<guiController>()->lifeLeft = -1;
         runFrames(s, 25, 0.1f); // the total shows after 2 s
     }},
};

// One screen size a test, so they run side by side.
class TextFits : public testing::TestWithParam<Vec2> {};

TEST_P(TextFits, EveryLaidOutTextFitsItsRectInEveryLanguage) {
    Log::setEcho(false);
    const AssetLibrary assets(menuDataDir());
    FontLibrary fonts(assets);
    const Vec2 screen = GetParam();
    for (const std::string_view language : Manager::languageCodes()) {
        fonts.setLanguage(LanguageNames::tagOf(language));
        for (const Screen& menu : kMenus) {
            auto scene = makeMenuScene(screen);
            scene->setSystemLanguage(language);
            PrefStore& prefs = scene->prefs();
            for (const auto& [key, value] :
                 {std::pair("selectedShip", 1), std::pair("totalGolds", 1000), std::pair("shipNumber", 1),
                  std::pair("levelNumber", 1), std::pair("XorY", 1)})
                prefs.setInt(key, value);
            scene->input().setTiltSensor(true);
            std::string error;
            ASSERT_TRUE(scene->loadSceneNow(menu.scene, &error)) << error;
            runFrames(*scene, 2, kMenuDt);
            if (menu.reach) menu.reach(*scene);
            bool checked = false;
            for (const GuiDraw& d : scene->gui().draws()) {
                if (d.kind == GuiDrawKind::Texture || d.text.empty()) continue;
                checked = true;
                const std::string problem = overflow(fonts, d, screen);
                EXPECT_EQ(problem, "") << menu.name << ", " << int(screen.x) << "x" << int(screen.y) << ", "
                                       << language << ": \"" << d.text << "\" in (" << d.rect.x << ", "
                                       << d.rect.y << ", " << d.rect.width << ", " << d.rect.height << ")";
            }
            EXPECT_TRUE(checked) << menu.name << " drew no text";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFits, testing::ValuesIn(kScreens), [](const auto& info) {
    return std::to_string(int(info.param.x)) + "x" + std::to_string(int(info.param.y));
});

} // namespace text_fits_test
