#pragma once
// What the menu screens share: their captions in the player's language, and the styles and pictures
// they cannot draw without.
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"

class Gui;
class PrefStore;
class Scene;

// The caption for an English text id in the player's language.
std::string loc(std::string_view id);
// The same in the language of that platform name, whatever the player's.
std::string locIn(std::string_view id, std::string_view language);
// The text for an English text in the player's language where the text table has it as an id, else
// the English text itself (the engine's notices, some of which carry a file name).
std::string locOrSame(std::string_view english);
// The caption for a template id such as "Best: {0}", with `value` in place of "{0}".
std::string locWith(std::string_view id, std::string_view value);
// The style or picture a screen draws with; throws MissingReference naming the field when it is unset,
// which ends that GUI pass.
GuiStyle& requireStyle(GuiStyle* style, const char* field);
const Texture& requireTexture(const Texture* texture, const char* field);
// The width text sizes are shares of: the screen's width in landscape; in portrait, the width of a 16:9
// landscape screen with the same shorter side, so text on a phone held upright reads as it does held
// sideways (the rects still fit the screen, and styles shrink text that would not fit them).
float textWidth(Vec2 screen);
// A font size as a share of textWidth, truncated toward zero.
int fontSizeFor(float share, Vec2 screen);
// The unlock dialog of the shops, over the middle quarter of the screen: what it unlocks, its price and
// the bank, then "OK" and "Cancel". "OK" is the forward action while the bank covers the price; when it
// does not, the dialog heads with "More Golds Needed!", "OK" is inactive and "Cancel" has the focus.
// Cancel, Escape, gamepad B and a tap beside the dialog all close it. Its texts are in the default font at
// 3/4 of the style's size, centred; the style's size, font and alignment are its own again afterwards.
// Draw the screen's other buttons inactive while it shows (Gui::beginInactive), and the dialog after
// them: a click beside it is taken only once no button has taken it.
struct UnlockOffer {
    std::string item; // "Ship 2", "Level 3"
    int price;
    int bank;
};
enum class DialogAnswer { None, Buy, Cancel };
DialogAnswer showUnlockDialog(Gui& gui, GuiStyle& style, const Texture* backdrop, const UnlockOffer& offer);
// Pays `cost` from the banked gold when it covers it; false, and nothing paid, when it does not.
bool payFromBank(PrefStore& prefs, int cost);
// The reward count-up of the shops: 20 steps 0.04 s apart, each playing `tick` once at the main camera
// and adding 10 to the banked gold, so the bank label is seen rising by 200.
Routine countUpGold(Scene& scene, const AudioClip* tick);
