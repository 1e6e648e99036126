#pragma once
// What the menu screens share: their captions in the player's language, and the styles and pictures
// they cannot draw without.
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Routine.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Texture.h"

class Scene;

// The caption for an English text id in the player's language.
std::string loc(std::string_view id);
// The style or picture a screen draws with; throws MissingReference naming the field when it is unset,
// which ends that GUI pass.
GuiStyle& requireStyle(GuiStyle* style, const char* field);
const Texture& requireTexture(const Texture* texture, const char* field);
// A font size as a share of the screen width, truncated toward zero.
int fontSizeFromWidth(float share, int screenWidth);
// The reward count-up of the shops: 20 steps 0.04 s apart, each playing `tick` once at the main camera
// and adding 10 to the banked gold, so the bank label is seen rising by 200.
Routine countUpGold(Scene& scene, const AudioClip* tick);
